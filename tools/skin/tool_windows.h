// The windows a verb lays a keyboard out in without showing it: the SIP
// manager's window across the bottom of the screen and the keyboard window
// inside it, as the SIP manager lays them out.
#pragma once

#include "keyboard/state/keyboard_window.h"

void CreateToolKeyboardWindows(KeyboardWindow* kw);
