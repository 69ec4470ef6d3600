// Strokes across the keyboard in place of a key press: left Backspace,
// right Space, down Return, up the shifted key (or its alternative), and
// a stroke across most of the screen steps to the previous or next skin.
#pragma once

#include <windows.h>

struct KeyboardWindow;

// Judges the stroke from the pen-down point to the pen-up point (x, y): 1
// when it was a gesture and has been carried out, 0 when the release is to
// act as a plain key release.
BOOL EvaluateGesture(KeyboardWindow* kw, int x, int y);
