// The latched modifiers: Shift, Ctrl, the accent and variant layers.
#pragma once

#include <windows.h>

struct KeyboardWindow;

// Clears Shift, Ctrl and the layers (Caps stays); with notify, repaints and
// sends the key-ups of what was latched.
void ReleaseModifiers(KeyboardWindow* kw, BOOL notify);
