// The parts of an event: its state, process-local or shared through files
// in the device's run/events/ folder, and the wait that watches it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/handles.h"
#include "platform/base/types.h"

namespace platform {

class EventState {
public:
    virtual ~EventState() = default;
    virtual void Set() = 0;
    virtual void Reset() = 0;
    virtual void Pulse() = 0;
    // Takes the signal when the event is signalled (an auto-reset event is
    // cleared by that).
    virtual bool TryTake() = 0;
    // A waiter registers, so that a pulse can release it, and gets its number.
    virtual std::uint64_t BeginWait() = 0;
    // True, with the waiter gone, when the waiter was released by a pulse or
    // took the signal. When it was not and last is set, the waiter leaves.
    virtual bool Poll(std::uint64_t waiter, bool last) = 0;
    // Lets up to the given real time pass (less when the event may have changed).
    virtual void Pause(std::chrono::milliseconds time) = 0;
    // Waiters not yet released (for tests).
    virtual std::size_t WaiterCount() = 0;
};

std::shared_ptr<EventState> MakeLocalEventState(bool manualReset, bool initialState);

// Opens the named event of the current device, creating it with the given
// mode and state when no live process holds it. existed tells which.
// With create clear, a missing event gives null.
std::shared_ptr<EventState> OpenNamedEventState(const std::u16string& name, bool create, bool manualReset,
                                                bool initialState, bool* existed);

// The wait of WaitForSingleObject on an event state.
DWORD WaitForEventState(EventState& state, DWORD milliseconds);

// Waiters of an event handle that a pulse would release now (for tests);
// 0 for other handles.
std::size_t EventWaiterCount(HANDLE event);

}  // namespace platform
