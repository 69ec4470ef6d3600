/*
 * Gives events to callers as handles over a shared state, and carries out waits by looking at that
 * state again and again. Creating or opening an event picks an in-process state for an empty name
 * or a named state otherwise, then wraps it in a kernel object. A wait first tries to take the
 * signal. Failing that, it registers a waiter number and alternates Pause and Poll until Poll
 * succeeds or its last look fails. The number must come from BeginWait before the first Poll,
 * because a pulse releases registered waiters only.
 */
#include "platform/kernel/event.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "platform/kernel/event_internal.h"
#include "platform/base/lasterror.h"
#include "platform/kernel/tick.h"
#include "platform/base/utf.h"
#include "platform/device/clock.h"

namespace platform {

namespace {

// Real-time steps of a wait: on the real clock the event is looked at every
// 5 ms; on the virtual clock a finite wait takes at most 100 looks, 1 ms of
// real time apart, and the clock moves on by an equal share of the timeout
// at each look.
constexpr std::chrono::milliseconds kRealClockStep{5};
constexpr std::chrono::milliseconds kVirtualClockStep{1};
constexpr DWORD kVirtualClockLooks = 100;

// One mutex guards all the fields. Every number in released_ is also in waiting_, and a waiter
// leaves both sets in the same Poll.
class LocalEventState : public EventState {
public:
    LocalEventState(bool manual, bool signalled) : manual_(manual), signalled_(signalled) {}

    void Set() override {
        std::lock_guard lock(mutex_);
        // The signal is a flag and not a count: two calls before a waiter takes it satisfy one
        // wait on an auto-reset event.
        signalled_ = true;
        changed_.notify_all();
    }
    void Reset() override {
        std::lock_guard lock(mutex_);
        // Waiters already in released_ stay released, so a reset right after a pulse does not take
        // their wake-up back.
        signalled_ = false;
    }
    void Pulse() override {
        std::lock_guard lock(mutex_);
        for (std::uint64_t w : waiting_) {
            // A waiter released earlier may not have polled yet. Skipping it lets a second pulse
            // reach the next one: with waiters 1, 2 and 3 on an auto-reset event, two quick pulses
            // release 1 and 2.
            if (released_.count(w)) continue;
            released_.insert(w);
            if (!manual_) break;
        }
        signalled_ = false;
        changed_.notify_all();
    }
    bool TryTake() override {
        std::lock_guard lock(mutex_);
        return TakeLocked();
    }
    std::uint64_t BeginWait() override {
        std::lock_guard lock(mutex_);
        waiting_.insert(next_);
        return next_++;
    }
    bool Poll(std::uint64_t waiter, bool last) override {
        std::lock_guard lock(mutex_);
        // The pulse is checked first, so a waiter released by one does not also use up a signal
        // set since then.
        bool got = released_.erase(waiter) > 0 || TakeLocked();
        if (got || last) waiting_.erase(waiter);
        return got;
    }
    void Pause(std::chrono::milliseconds time) override {
        std::unique_lock lock(mutex_);
        // This may return early, on a notification or for no reason, so the caller must Poll
        // afterwards. The mutex is free during the wait, which lets Set and Pulse in.
        changed_.wait_for(lock, time);
    }
    std::size_t WaiterCount() override {
        std::lock_guard lock(mutex_);
        // This cannot drop below zero, as released_ is a subset of waiting_.
        return waiting_.size() - released_.size();
    }

private:
    bool TakeLocked() {
        if (!signalled_) return false;
        if (!manual_) signalled_ = false;
        return true;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool manual_;
    bool signalled_;
    std::set<std::uint64_t> waiting_;   // in the order they came
    std::set<std::uint64_t> released_;  // by a pulse, not yet seen
    std::uint64_t next_ = 1;
};

class EventObject : public KernelObject {
public:
    explicit EventObject(std::shared_ptr<EventState> state) : state_(std::move(state)) {}
    DWORD Wait(DWORD milliseconds) override { return WaitForEventState(*state_, milliseconds); }
    EventState& state() { return *state_; }

private:
    std::shared_ptr<EventState> state_;
};

HANDLE OpenEvent(const WCHAR* name, bool create, bool manualReset, bool initialState) {
    std::shared_ptr<EventState> state;
    bool existed = false;
    if (!name || !*name) {
        state = MakeLocalEventState(manualReset, initialState);
    } else {
        if (WideLength(name) > MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return nullptr;
        }
        state = OpenNamedEventState(name, create, manualReset, initialState, &existed);
        if (!state) {
            // An error already set by the failed open is kept; only ERROR_SUCCESS is replaced.
            if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
    }
    HANDLE handle = AddKernelObject(std::make_shared<EventObject>(std::move(state)));
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

}  // namespace

std::shared_ptr<EventState> MakeLocalEventState(bool manualReset, bool initialState) {
    return std::make_shared<LocalEventState>(manualReset, initialState);
}

DWORD WaitForEventState(EventState& state, DWORD milliseconds) {
    if (state.TryTake()) return WAIT_OBJECT_0;
    if (milliseconds == 0) return WAIT_TIMEOUT;
    std::uint64_t waiter = state.BeginWait();
    if (milliseconds == INFINITE) {
        for (;;) {
            // An endless wait does not advance the virtual clock; it only lets real time pass.
            state.Pause(IsVirtualClock() ? kVirtualClockStep : kRealClockStep);
            if (state.Poll(waiter, false)) return WAIT_OBJECT_0;
        }
    }
    if (IsVirtualClock()) {
        DWORD looks = std::min(milliseconds, kVirtualClockLooks);
        // The zero timeout has returned above, so looks is at least 1. A timeout of 250 gives 100
        // looks with a share of 2: 99 looks add 198 and the last adds 52.
        DWORD share = milliseconds / looks;
        for (DWORD i = 1; i <= looks; ++i) {
            state.Pause(kVirtualClockStep);
            // The last look completes the timeout exactly.
            AdvanceClock(i == looks ? milliseconds - share * (looks - 1) : share);
            if (state.Poll(waiter, i == looks)) return WAIT_OBJECT_0;
        }
        return WAIT_TIMEOUT;
    }
    std::uint64_t deadline = Now64() + milliseconds;
    for (;;) {
        std::uint64_t now = Now64();
        // The time is judged before the pause, so one more Poll follows the deadline and removes
        // the waiter. A 12 ms timeout pauses for about 5, 5 and 2 ms, then looks a last time.
        bool last = now >= deadline;
        if (!last) state.Pause(std::min(kRealClockStep, std::chrono::milliseconds(deadline - now)));
        if (state.Poll(waiter, last)) return WAIT_OBJECT_0;
        if (last) return WAIT_TIMEOUT;
    }
}

std::size_t EventWaiterCount(HANDLE event) {
    auto object = GetKernelObject<EventObject>(event);
    return object ? object->state().WaiterCount() : 0;
}

}  // namespace platform

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES /*attributes*/, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    return platform::OpenEvent(name, true, manualReset != FALSE, initialState != FALSE);
}

HANDLE OpenEventW(DWORD /*desiredAccess*/, BOOL /*inheritHandle*/, LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // OpenEvent turns ERROR_SUCCESS into ERROR_FILE_NOT_FOUND on failure, so an older error must
    // not linger here.
    SetLastError(ERROR_SUCCESS);
    HANDLE handle = platform::OpenEvent(name, false, false, false);
    // Finding the event leaves ERROR_ALREADY_EXISTS, which is the normal case for an open.
    if (handle) SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL EventModify(HANDLE event, DWORD function) {
    auto object = platform::GetKernelObject<platform::EventObject>(event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    switch (function) {
        case EVENT_SET: object->state().Set(); return TRUE;
        case EVENT_RESET: object->state().Reset(); return TRUE;
        case EVENT_PULSE: object->state().Pulse(); return TRUE;
        default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    auto target = platform::FindKernelObject(object);
    if (!target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    DWORD result = target->Wait(milliseconds);
    if (result == WAIT_FAILED) SetLastError(ERROR_INVALID_HANDLE);
    return result;
}
