// Modal loops: dialogs, property sheets, menus and message boxes run the
// thread's messages until they are done, leaving a WM_QUIT for the
// program's own loop.
#pragma once

#include "../base/types.h"

namespace platform {

// Modal loops call this when they have nothing to deliver, with the modal
// window; it may inject pen input, post messages or end the dialog, and
// returns false when it has nothing more to do. Tests and scripts drive
// modal windows headless this way. A loop on the virtual clock that has
// nothing to deliver, no timer and nobody left to ask would wait for ever;
// it gives up instead and journals "modal-stuck" with the window.
using ModalIdleHandler = bool (*)(HWND modal, void* context);
void SetModalIdleHandler(ModalIdleHandler handler, void* context);

// Runs the thread's messages until done(context) says so; false when the
// loop gave up (a WM_QUIT, left in the queue; the window gone; nothing left
// to wait for).
bool RunModalLoop(HWND modal, bool (*done)(void* context), void* context);

// The owner a modal window of this process can have: a window of another
// process (a "-p:" owner handed over on a command line) cannot own one here,
// so the window is made without an owner.
HWND LocalOwner(HWND owner);

}  // namespace platform
