/*
 * Runs the calling thread's messages from outside and clears its window state at the end. Drain
 * dispatches until nothing is left, a quit turns up or the limit is reached; PumpUntil alternates
 * it with clock steps to the next due timer. The window lock is held to look at state, not while
 * messages are dispatched or windows destroyed.
 */
#include "platform/window/drive.h"

#include "platform/device/clock.h"
#include "platform/window/window_state.h"

namespace platform {

namespace {

// A window that never validates its update region would be painted for
// ever; the pump gives up after this many messages.
constexpr int kMessageLimit = 100000;

int Drain(bool* quit) {
    int n = 0;
    MSG m;
    while (n < kMessageLimit && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            *quit = true;
            break;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
        ++n;
    }
    return n;
}

}  // namespace

int RunMessagesUntilIdle() {
    bool quit = false;
    return Drain(&quit);
}

bool PumpUntil(std::uint64_t tick) {
    auto queue = wm::CurrentQueue();
    for (;;) {
        bool quit = false;
        Drain(&quit);
        if (quit) return false;
        std::uint64_t due = 0;
        {
            auto lock = wm::Locked();
            wm::Timer* next = wm::NextTimerLocked(*queue, nullptr);
            // With timers due at 100 and 250 and a target of 200, the clock goes to 100, messages
            // run, and the loop ends here. A timer due exactly at the target still runs.
            if (!next || next->due > tick) break;
            due = next->due;
        }
        AdvanceClockTo(due);
    }
    AdvanceClockTo(tick);
    bool quit = false;
    Drain(&quit);
    return !quit;
}

std::optional<std::uint64_t> NextTimerDue() {
    auto queue = wm::CurrentQueue();
    auto lock = wm::Locked();
    const wm::Timer* next = wm::NextTimerLocked(*queue, nullptr);
    if (!next) return std::nullopt;
    return next->due;
}

int LiveWindowCount() {
    auto lock = wm::Locked();
    int count = 0;
    for (const auto& [handle, w] : wm::S().windows)
        if (w->life != wm::Life::Dead) ++count;
    return count;
}

void DestroyThreadWindows() {
    auto queue = wm::CurrentQueue();
    std::vector<HWND> mine;
    {
        auto lock = wm::Locked();
        for (wm::Window* top : wm::S().topLevels)
            if (top->queue == queue) mine.push_back(top->hwnd());
    }
    // Destroying sends messages and changes the list, so the handles were gathered first.
    for (HWND h : mine) DestroyWindow(h);
    auto lock = wm::Locked();
    queue->posted.clear();
    queue->timers.clear();
    queue->quit = false;
    auto& s = wm::S();
    // Another thread's window may hold these, so only handles that no longer resolve are cleared.
    if (!wm::Find(s.capture)) s.capture = nullptr;
    if (!wm::Find(s.focus)) s.focus = nullptr;
    if (!wm::Find(s.active)) s.active = nullptr;
    s.penDown = false;
    s.pen.clear();
    s.keys = {};
}

}  // namespace platform
