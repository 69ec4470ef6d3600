// Fault injection for reliability tests: the device profile can make the
// Nth file write, rename or registry flush of a process fail as a full disk
// would (FailNthWrite, FailNthRename, FailNthFlush; docs/device.md).
#pragma once

namespace platform {

enum class FaultKind { Write, Rename, Flush };

// Counts one operation of that kind and tells whether it is the one the
// profile makes fail. Counting starts at the process's start and again
// whenever the profile is set.
bool FaultDue(FaultKind kind);

// Starts counting again (Device::SetProfile calls it).
void ResetFaultCounts();

}  // namespace platform
