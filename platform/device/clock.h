// The device clock: real (the host's monotonic clock) or virtual (a counter
// that moves only when someone waits). On the virtual clock Sleep advances
// time at once, and a message loop with nothing to do jumps to its next
// timer, so waits are exact and take no wall time. Each process keeps its own
// virtual clock, starting at the profile's StartTick.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/device/profile.h"

namespace platform {

bool IsVirtualClock();

// The current tick count without wrapping.
std::uint64_t Now64();

// Moves the virtual clock on by milliseconds; on the real clock it sleeps.
void AdvanceClock(std::uint64_t milliseconds);

// Moves the virtual clock to tick, if that is later than now; on the real
// clock it sleeps until then.
void AdvanceClockTo(std::uint64_t tick);

// Called when the device's profile is (re)read.
void ResetClock(const Profile& profile);
// The device's local date and time (on the virtual clock, the profile's
// date and time moved on by the ticks since it started).
void LocalTime(SYSTEMTIME* time);

}  // namespace platform
