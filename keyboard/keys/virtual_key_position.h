// The virtual key that goes with a typed character: the key at the same
// place of a US keyboard, so that programs reading keys see what they expect.
#pragma once

#include <windows.h>

// The virtual key for a character typed on key number key in mode: the
// position table of the numeric pads in NumSmall and NumLarge, of the text
// keyboard in every other mode (an entry may be 0); beyond the table, the
// character code itself.
INT VirtualKeyForPosition(WCHAR character, int key, int mode);
