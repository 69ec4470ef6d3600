// Timers on the device clock. They are kept with the queue of the thread
// that owns the window (or that set a thread timer) and become WM_TIMER when
// that thread's loop finds nothing else to do.
#include <algorithm>

#include "platform/base/lasterror.h"
#include "platform/device/clock.h"
#include "platform/window/window_state.h"

namespace platform::wm {

// Must run while the handle can still be looked up; after that the queue is not found and the
// timers stay.
void DropTimersLocked(HWND window) {
    Window* w = Find(window);
    if (!w) return;
    auto& timers = w->queue->timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window; }),
                 timers.end());
}

// The result may not be due yet. It points into the timer vector, so it holds only under the lock
// and until a timer is added or removed. Of timers due together, the first in the list wins.
Timer* NextTimerLocked(ThreadQueue& queue, HWND filter) {
    Timer* best = nullptr;
    for (auto& t : queue.timers) {
        if (!MatchesFilterLocked(t.window, filter)) continue;
        if (!best || t.due < best->due) best = &t;
    }
    return best;
}

bool IsTimerProcLocked(const ThreadQueue& queue, HWND window, UINT_PTR id, TIMERPROC proc) {
    for (const auto& t : queue.timers)
        if (t.window == window && t.id == id && t.proc == proc) return true;
    return false;
}

}  // namespace platform::wm

using namespace platform::wm;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    auto current = CurrentQueue();
    auto lock = Locked();
    std::shared_ptr<ThreadQueue> queue = current;
    if (window) {
        Window* w = Find(window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        queue = w->queue;
    }
    // The lower limit keeps a zero interval from making the timer due again at once and for ever.
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, 0x7FFFFFFF);
    std::uint64_t due = platform::Now64() + elapse;
    auto& timers = queue->timers;
    auto same = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    // A thread timer keeps the given id only if it names an existing one, which is then reset; an
    // unknown id is replaced, so callers must use the returned id.
    if (!window && (id == 0 || same == timers.end())) {
        // Thread timers get an id of their own.
        id = S().nextThreadTimer++;
        same = timers.end();
    }
    if (same != timers.end()) {
        // Setting the same window and id again restarts the timer from now instead of adding a
        // second one.
        same->interval = elapse;
        same->due = due;
        same->proc = proc;
    } else {
        timers.push_back({window, id, elapse, due, proc});
    }
    // A loop already waiting has measured its wait by the old timers and must work it out again.
    queue->wake.notify_all();
    // A window timer with id 0 reports 1, as 0 means failure, but it is stored, and must be
    // killed, under 0.
    return window && id == 0 ? 1 : id;
}

// A WM_TIMER already retrieved is not taken back; DispatchMessageW drops it if it carries a
// callback. A missing timer gives FALSE without setting the last error.
BOOL KillTimer(HWND window, UINT_PTR id) {
    auto current = CurrentQueue();
    auto lock = Locked();
    std::shared_ptr<ThreadQueue> queue = current;
    if (window) {
        Window* w = Find(window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        queue = w->queue;
    }
    auto& timers = queue->timers;
    auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    return TRUE;
}
