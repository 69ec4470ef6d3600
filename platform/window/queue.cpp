// Message queues: sending, posting and the message loop. Each thread has
// one queue. GetMessageW and PeekMessageW deliver, in this order: messages
// sent from other threads (run at once), posted messages, pen input,
// WM_QUIT, WM_PAINT for windows with something to paint, and due timers.
//
// When there is nothing to deliver, GetMessageW waits: on the virtual clock
// it moves the clock to the next timer at once; with no timer at all it
// blocks until another thread posts or sends (a single-threaded program on
// the virtual clock must not call it then). On the real clock it sleeps
// until the next timer or a message from another thread.
#include <unistd.h>

#include <chrono>

#include "platform/base/lasterror.h"
#include "platform/kernel/tick.h"
#include "platform/device/clock.h"
#include "platform/window/display_hooks.h"
#include "platform/window/window_state.h"

namespace platform::wm {

namespace {

// Two zeros mean no filter; otherwise both ends are included.
bool InRange(UINT message, UINT low, UINT high) {
    return (low == 0 && high == 0) || (message >= low && message <= high);
}

// Each message is taken off under the lock but handled without it, since the window procedure may
// send, post or destroy windows. If the window is gone the result is 0, so the waiting sender is
// released in any case.
void RunSentMessages(const std::shared_ptr<ThreadQueue>& queue) {
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        std::shared_ptr<Window> w;
        {
            auto lock = Locked();
            if (queue->sent.empty()) return;
            sent = queue->sent.front();
            queue->sent.pop_front();
            w = FindShared(sent->window);
        }
        sent->result.set_value(w ? CallProc(w, sent->message, sent->wParam, sent->lParam) : 0);
    }
}

// Bit 0x80 is "down" and bit 0x01 the toggle. From 0x00 a press gives 0x81, auto-repeat keeps
// 0x81, release gives 0x01, and the next press gives 0x80.
void NoteKey(const MSG& m) {
    if (m.message != WM_KEYDOWN && m.message != WM_KEYUP && m.message != WM_SYSKEYDOWN && m.message != WM_SYSKEYUP)
        return;
    auto& key = S().keys[m.wParam & 0xFF];
    bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    if (down && !(key & 0x80)) key ^= 0x01;  // each new press toggles
    key = static_cast<BYTE>(down ? (key | 0x80) : (key & ~0x80));
}

// Feeds GetMessagePos and GetMessageTime. Retrieve calls it for posted messages and pen input, so
// paint and timer messages leave both values as they were.
void Record(ThreadQueue& queue, const MSG& m) {
    queue.lastMessagePos = static_cast<DWORD>(MAKELONG(m.pt.x, m.pt.y));
    queue.lastMessageTime = m.time;
}

// Time and cursor are those of the posting, not of the retrieval. Needs the lock for the cursor.
MSG Make(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return MSG{window, message, wParam, lParam, GetTickCount(), S().cursor};
}

enum class Got { Message, Quit, Nothing };

// The core of GetMessageW, PeekMessageW and WaitMessage. After any wait the loop starts again from
// the top, so whatever arrived is judged in the usual order and a wake-up without cause does no
// harm.
Got Retrieve(MSG* out, HWND filter, UINT low, UINT high, UINT flags, bool wait) {
    auto queue = CurrentQueue();
    bool remove = (flags & PM_REMOVE) != 0;
    for (;;) {
        RunSentMessages(queue);
        auto lock = Locked();
        // A message may have been sent between the last check and taking this lock. Waiting now
        // would miss its notification, which has already passed.
        if (!queue->sent.empty()) continue;
        for (auto it = queue->posted.begin(); it != queue->posted.end(); ++it) {
            if (!InRange(it->message, low, high) || !MatchesFilterLocked(it->hwnd, filter)) continue;
            MSG m = *it;
            // Key state follows removal only; a peek that leaves the message would otherwise count
            // the same press early.
            if (remove) {
                queue->posted.erase(it);
                NoteKey(m);
            }
            Record(*queue, m);
            if (out) *out = m;
            return m.message == WM_QUIT ? Got::Quit : Got::Message;
        }
        PenRouting pen;
        if (RoutePenLocked(*queue, filter, low, high, remove, &pen)) {
            Record(*queue, pen.message);
            if (out) *out = pen.message;
            if (pen.activate) {
                // The message has been copied out already, so the lock can go before the window is
                // activated.
                lock.unlock();
                ActivateTopLevel(pen.activate, true, WA_CLICKACTIVE);
            }
            return Got::Message;
        }
        // Quitting is a flag, not a queue entry, which is why posted messages and pen input that
        // match the filter still come out ahead of it.
        if (queue->quit && InRange(WM_QUIT, low, high)) {
            if (remove) queue->quit = false;
            if (out) *out = {nullptr, WM_QUIT, static_cast<WPARAM>(queue->quitCode), 0, GetTickCount(), {}};
            return Got::Quit;
        }
        if (InRange(WM_PAINT, low, high))
            if (Window* w = FindPaintLocked(*queue, filter)) {
                // PM_REMOVE makes no difference here: the update rectangle stays until the window
                // paints or validates it.
                if (out) *out = {w->hwnd(), WM_PAINT, 0, 0, GetTickCount(), {}};
                return Got::Message;
            }
        Timer* next = InRange(WM_TIMER, low, high) ? NextTimerLocked(*queue, filter) : nullptr;
        std::uint64_t now = platform::Now64();
        if (next && next->due <= now) {
            if (out) *out = {next->window, WM_TIMER, next->id, reinterpret_cast<LPARAM>(next->proc), static_cast<DWORD>(now), {}};
            // Counted from now and not from the missed time, so late ticks do not pile up. A timer
            // of 100 due at 1000 but fetched at 1350 is next due at 1450, with one message in all.
            if (remove) next->due = now + next->interval;
            return Got::Message;
        }
        if (!wait) return Got::Nothing;
        if (OnDisplay()) {
            // On the handheld's screen the clock is the handheld's: wait for it.
            lock.unlock();
            WaitOnDisplay(queue);
            continue;
        }
        if (next && platform::IsVirtualClock()) {
            // Copied while locked, because another thread could remove the timer once the lock is
            // gone.
            std::uint64_t due = next->due;
            lock.unlock();
            platform::AdvanceClockTo(due);
        } else if (next) {
            queue->wake.wait_for(lock, std::chrono::milliseconds(next->due - now));
        } else {
            queue->wake.wait(lock);
        }
    }
}

}  // namespace

// A filter of -1 selects messages that have no window. Otherwise the message's window has to be
// inside the filter window, and both must still exist.
bool MatchesFilterLocked(HWND window, HWND filter) {
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) return window == nullptr;
    Window* f = Find(filter);
    Window* w = window ? Find(window) : nullptr;
    return f && w && IsInside(f, w);
}

// Returns a copy of the handles, so callers can loop without the lock while window procedures
// create or destroy windows.
std::vector<HWND> TopLevelHandles() {
    auto lock = Locked();
    std::vector<HWND> out;
    for (Window* top : S().topLevels)
        if (top->life != Life::Dead) out.push_back(top->hwnd());
    return out;
}

RemoteWindows& Remote() {
    static RemoteWindows remote;
    return remote;
}

}  // namespace platform::wm

using namespace platform::wm;

// A window of the calling thread has its procedure called directly. For another thread the message
// is queued there and the caller waits for the answer.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == HWND_BROADCAST) {
        for (HWND h : TopLevelHandles()) SendMessageW(h, message, wParam, lParam);
        return 0;
    }
    auto current = CurrentQueue();
    std::shared_ptr<Window> w;
    std::future<LRESULT> answer;
    {
        auto lock = Locked();
        w = FindShared(window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (w->queue != current) {
            // A queue that is no longer alive would not answer, and the wait below would not end.
            if (!w->queue->alive) return 0;
            auto sent = std::make_shared<SentMessage>(SentMessage{window, message, wParam, lParam, {}});
            answer = sent->result.get_future();
            w->queue->sent.push_back(sent);
            w->queue->wake.notify_all();
        }
    }
    if (!answer.valid()) return CallProc(w, message, wParam, lParam);
    // Run what others send us meanwhile, so two threads sending to each other do not lock up.
    while (answer.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) RunSentMessages(current);
    return answer.get();
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == HWND_BROADCAST) {
        for (HWND h : TopLevelHandles()) PostMessageW(h, message, wParam, lParam);
        return TRUE;
    }
    auto current = CurrentQueue();
    {
        auto lock = Locked();
        std::shared_ptr<ThreadQueue> queue = current;
        if (window) {
            Window* w = Find(window);
            if (!w) {
                // The handle may be known to the Remote() hook, which is called without the lock.
                // The error is set only if the hook does not take the message.
                lock.unlock();
                if (Remote().post && Remote().post(window, message, wParam, lParam)) return TRUE;
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            queue = w->queue;
        }
        if (!queue->alive) return FALSE;
        queue->posted.push_back(Make(window, message, wParam, lParam));
        queue->wake.notify_all();
    }
    return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    auto lock = Locked();
    auto it = S().queues.find(threadId);
    // The table does not keep queues alive, so an expired entry is treated like an unknown thread.
    auto queue = it == S().queues.end() ? nullptr : it->second.lock();
    if (!queue || !queue->alive) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    queue->posted.push_back(Make(nullptr, message, wParam, lParam));
    queue->wake.notify_all();
    return TRUE;
}

BOOL GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
    if (window && !IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        // Neither TRUE nor FALSE: a loop that tests just for nonzero would carry on with msg
        // unfilled.
        return -1;
    }
    return Retrieve(msg, window, filterMin, filterMax, PM_REMOVE, true) == Got::Quit ? FALSE : TRUE;
}

// WM_QUIT also returns TRUE, so callers have to check the message itself, as RunModalLoop does.
BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    return Retrieve(msg, window, filterMin, filterMax, removeFlags, false) == Got::Nothing ? FALSE : TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) return 0;
    auto current = CurrentQueue();
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        {
            auto lock = Locked();
            // The timer may have been killed after its message was fetched; its callback must not
            // run then.
            if (!IsTimerProcLocked(*current, msg->hwnd, msg->wParam, proc)) return 0;
        }
        proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    std::shared_ptr<Window> w;
    {
        auto lock = Locked();
        w = FindShared(msg->hwnd);
        if (!w) return 0;
        if (w->queue != current) {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return 0;
        }
    }
    // A window can get WM_PAINT for its frame alone. Drawing the frame here clears the dirty flag,
    // so the message is not offered for that reason again.
    if (msg->message == WM_PAINT) PaintFrameIfDirty(w);
    return CallProc(w, msg->message, msg->wParam, msg->lParam);
}

// Leaves the message for the next retrieval, though messages sent from other threads are run while
// it waits.
BOOL WaitMessage() {
    Retrieve(nullptr, nullptr, 0, 0, PM_NOREMOVE, true);
    return TRUE;
}

// Needs no wake-up, as the queue is the caller's own. A second call replaces the exit code.
void PostQuitMessage(int exitCode) {
    auto queue = CurrentQueue();
    auto lock = Locked();
    queue->quit = true;
    queue->quitCode = exitCode;
}

DWORD GetMessagePos() {
    auto queue = CurrentQueue();
    auto lock = Locked();
    return queue->lastMessagePos;
}

LONG GetMessageTime() {
    auto queue = CurrentQueue();
    auto lock = Locked();
    return static_cast<LONG>(queue->lastMessageTime);
}

// A result of 0 means that no such window exists in this process, which LocalOwner uses to reject
// foreign owners.
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
    auto lock = Locked();
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId) *processId = static_cast<DWORD>(::getpid());
    return w->queue->threadId;
}
