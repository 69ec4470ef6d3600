/*
 * Counts operations by kind and picks out the one whose number the profile gives.
 */
#include "platform/device/faults.h"

#include <atomic>

#include "platform/device/device.h"

namespace platform {

namespace {

// Indexed by FaultKind, so a new kind needs another slot.
std::atomic<long long> counts[3];

}  // namespace

bool FaultDue(FaultKind kind) {
    const Profile& profile = Device::Current().profile();
    const int nth = kind == FaultKind::Write    ? profile.failNthWrite
                    : kind == FaultKind::Rename ? profile.failNthRename
                                                : profile.failNthFlush;
    if (nth <= 0) return false;
    // With nth 3 only the third call returns true; later ones pass again.
    return counts[static_cast<int>(kind)].fetch_add(1) + 1 == nth;
}

void ResetFaultCounts() {
    for (auto& c : counts) c.store(0);
}

}  // namespace platform
