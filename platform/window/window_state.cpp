#include "platform/window/window_state.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

namespace platform::wm {

void RemoveQuietlyLocked(Window* w) {
    auto& s = S();
    for (Window* child : std::vector<Window*>(w->children)) RemoveQuietlyLocked(child);
    // Its timers may sit in the queue of a thread that lives on.
    DropTimersLocked(w->hwnd());
    ForgetCaretOfLocked(w->hwnd());
    w->life = Life::Dead;
    if (w->parent) {
        auto& list = w->parent->children;
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
    } else {
        s.topLevels.erase(std::remove(s.topLevels.begin(), s.topLevels.end(), w), s.topLevels.end());
    }
    for (auto& [handle, other] : s.windows)
        if (other->owner == w) other->owner = nullptr;
    if (w->windowClass) --w->windowClass->liveWindows;
    HWND h = w->hwnd();
    if (s.capture == h) s.capture = nullptr;
    if (s.focus == h) s.focus = nullptr;
    if (s.active == h) s.active = nullptr;
    s.windows.erase(w->handle);
}

namespace {

// When a thread ends, its windows go without messages (there is nobody left
// to run them) and callers waiting on it are released.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (!queue) return;
        auto& s = S();
        std::lock_guard lock(s.mutex);
        queue->alive = false;
        for (auto& sent : queue->sent) sent->result.set_value(0);
        queue->sent.clear();
        // By handle: removing one window can free another of the list that
        // lies inside it through a window of another thread.
        std::vector<DWORD> mine;
        for (auto& [handle, w] : s.windows)
            if (w->queue == queue && (!w->parent || w->parent->queue != queue)) mine.push_back(handle);
        for (DWORD handle : mine)
            if (auto it = s.windows.find(handle); it != s.windows.end()) RemoveQuietlyLocked(it->second.get());
        s.queues.erase(queue->threadId);
    }
};

}  // namespace

State& S() {
    static State* state = new State;  // outlives every thread's queue holder
    return *state;
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
    thread_local QueueHolder holder;
    if (!holder.queue) {
        auto queue = std::make_shared<ThreadQueue>();
        queue->threadId = static_cast<DWORD>(::syscall(SYS_gettid));
        auto& s = S();
        std::lock_guard lock(s.mutex);
        s.queues[queue->threadId] = queue;
        holder.queue = queue;
    }
    return holder.queue;
}

Window* Find(HWND window) {
    auto& s = S();
    auto it = s.windows.find(HandleValue(window));
    if (it == s.windows.end() || it->second->life == Life::Dead) return nullptr;
    return it->second.get();
}

std::shared_ptr<Window> FindShared(HWND window) {
    auto& s = S();
    auto it = s.windows.find(HandleValue(window));
    if (it == s.windows.end() || it->second->life == Life::Dead) return nullptr;
    return it->second;
}

LRESULT CallProc(const std::shared_ptr<Window>& w, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc;
    {
        auto lock = Locked();
        if (w->life == Life::Dead) return 0;
        proc = w->proc;
    }
    return proc ? proc(w->hwnd(), message, wParam, lParam) : 0;
}

}  // namespace platform::wm
