// What each key of the keyboard image does: 128 key definitions indexed by
// key number. The skin fills the rectangles and map colours; the key map file
// or a built-in pad fills the codes and characters.
#pragma once

#include <windows.h>

enum { kKeyCount = 128, kKeyChars = 24 };

struct KeyDefinition {
    RECT rect;           // window pixels; right = 0: the key has no rectangle
    INT code;            // action code in the normal state
    INT shiftedCode;     // action code in the shifted state
    DWORD mapColour;     // 0, or the key's map colour when its area is not a clean rectangle
    WORD chars[kKeyChars];
};

struct KeyMap {
    KeyDefinition keys[kKeyCount];
};
