// What the keyboard and its options program agree on: the keyboard's class,
// the message that drives its window, and the event that asks it to reload.
#pragma once

#include <windows.h>

extern const CLSID CLSID_Keyboard;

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

// Auto-reset; set by the options program when it cannot reach the window,
// turned into a reload at the keyboard's next Showing.
#define KBD_REFRESH_EVENT u"ZantroKbdRefreshEvent"
