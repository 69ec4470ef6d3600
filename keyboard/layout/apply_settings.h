// Turning the stored settings into the keyboard window's state.
#pragma once

#include <windows.h>

struct KeyboardWindow;

// Reads the settings and switches to the text mode with them (at window
// creation and on every refresh).
void ApplySettings(KeyboardWindow* kw);
// Moves to the previous or next installed skin, for this session only.
void StepSkin(KeyboardWindow* kw, BOOL backwards);
