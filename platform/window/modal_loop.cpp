/*
 * Pumps the calling thread's messages for a modal window until the caller's done test holds. With
 * an empty queue it turns to the idle handler, then checks that the window still exists, and last
 * either gives up or blocks in WaitMessage. Idle() holds the one handler and context shared by the
 * loops.
 */
#include "platform/window/modal.h"

#include "platform/device/device.h"
#include "platform/device/journal.h"
#include "platform/window/display_hooks.h"
#include "platform/window/window_state.h"

namespace platform {

namespace {

struct IdleHandler {
    ModalIdleHandler handler = nullptr;
    void* context = nullptr;
};

IdleHandler& Idle() {
    static IdleHandler idle;
    return idle;
}

// Pending sent or posted messages and pen input count as well as timers.
bool ThreadHasTimers() {
    auto queue = wm::CurrentQueue();
    auto lock = wm::Locked();
    return !queue->timers.empty() || !queue->sent.empty() || !queue->posted.empty() || !wm::S().pen.empty();
}

}  // namespace

HWND LocalOwner(HWND owner) { return owner && GetWindowThreadProcessId(owner, nullptr) ? owner : nullptr; }

void SetModalIdleHandler(ModalIdleHandler handler, void* context) { Idle() = {handler, context}; }

bool RunModalLoop(HWND modal, bool (*done)(void* context), void* context) {
    while (!done(context)) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The removing peek cleared the quit flag, so it is set again for the outer loop.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        // PeekMessageW runs messages sent from other threads even when it returns FALSE, so the
        // answer may have changed.
        if (done(context)) break;
        const IdleHandler idle = Idle();
        if (idle.handler && idle.handler(modal, idle.context)) continue;
        if (!IsWindow(modal)) return false;
        if (Device::Current().profile().virtualClock && !ThreadHasTimers() && !wm::DisplayAlive()) {
            JournalWrite("modal-stuck", {{"window", static_cast<std::int64_t>(HandleValue(modal))}});
            return false;
        }
        WaitMessage();
    }
    return true;
}

}  // namespace platform
