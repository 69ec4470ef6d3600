// The private message by which the input-method object drives its window.
#pragma once

#include <windows.h>

// WM_KBD_CONTROL and its sub-commands are shared with the options program.
#include "keyboard/files/keyboard_contract.h"

struct KeyboardWindow;

// The sub-command table; the window procedure returns 1 for every one.
void HandleControlMessage(KeyboardWindow* kw, WPARAM command, LPARAM argument);
