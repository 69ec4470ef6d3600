// The texts of the Fx pad: a stored text typed into the application with
// its date and time macros expanded.
#pragma once

#include <windows.h>

struct KeyboardWindow;

// Types Fx text number (1..14); nothing when none is stored or no memory is
// left for it.
void TypeFxText(KeyboardWindow* kw, int number);
