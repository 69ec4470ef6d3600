// The SIP window: its class, its creation and its window procedure.
#pragma once

#include <windows.h>

extern const WCHAR kKeyboardWindowClass[];

// Registers the class, builds the keyboard state, applies the settings and
// creates the window as a child of the SIP manager's window; null on failure.
HWND CreateIMWindow(HWND sipManagerWindow, HINSTANCE instance);

LRESULT KeyboardWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
