// The pen and the modifiers: the key under the pen, where it came down, the
// mode a key asked for, Shift, Caps, Ctrl and the accent and variant layers.
// Changed by the pen's handling and the key actions (keyboard/input), and by
// the releasing of the modifiers after a key or a mode switch
// (keyboard/layout, ReleaseModifiers); painting and the key's character read
// it.
#pragma once

#include <windows.h>

struct PenState {
    INT pressedKey = 0;  // 0: none
    INT penDownX = 0;
    INT penDownY = 0;
    INT pendingMode = -1;  // -1: none
    BOOL shiftOn = FALSE;
    BOOL capsOn = FALSE;
    BOOL ctrlOn = FALSE;
    INT accentLayer = 0;
    INT variantIndex = 0;
};

