// The private message by which the input-method object drives its window.
#pragma once

#include <windows.h>

// WM_USER + 100; wParam is the sub-command, lParam its argument.
#define WM_KBD_CONTROL 1124

enum {
    KBD_REGISTER_CALLBACK = 0,  // sent; lParam the IIMCallback
    KBD_GET_INFO = 1,           // sent; lParam an IMINFO to fill
    KBD_SET_INFO = 2,           // sent; lParam the SIPINFO proposed
    KBD_SET_CALLBACK2 = 3,      // no sender
    KBD_REFRESH = 4,            // posted; reload the settings
    KBD_HIDING = 6,             // posted
    KBD_SHOWING = 7,            // sent
};

struct KeyboardWindow;

// The sub-command table; the window procedure returns 1 for every one.
void HandleControlMessage(KeyboardWindow* kw, WPARAM command, LPARAM argument);
