// The alternatives a long press or an upward stroke selects on skins with
// "AdvGestures": Shift gives Caps, the variant key the language switch,
// "123" the Fx pad.
#pragma once

#include <windows.h>

struct KeyLayout;

// The alternative code of a key code and the key number that normally holds
// it; 0 (and *alternativeKey untouched) when the code has none.
INT LookupAdvGesture(INT code, INT* alternativeKey);

// The key number whose action the key with this code gives way to: only on a
// skin with "AdvGestures", and only when that key really holds the
// alternative in the current key map. 0 when there is none.
INT AdvGestureKey(const KeyLayout& layout, INT code);
