// Which host folder may be a device: one that is a device already (it has
// profile.ini), or an empty or missing one, which becomes a new device.
// Anything else (a file, a project's folder) is refused before a byte is
// written into it, and the device is locked for this process's life.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "handheld/device/device_lock.h"

namespace handheld {

struct ClaimedDevice {
    std::filesystem::path folder;
    bool isNew = false;  // nothing of a device was there (or fresh emptied it)
    DeviceLock lock;
};

// Checks the folder, makes it when missing, takes its lock. With fresh an
// existing device is emptied first, under the lock, so a device in use is
// never removed. Nothing, with one message in words, when the folder cannot
// be a device.
std::optional<ClaimedDevice> ClaimDeviceFolder(const std::filesystem::path& folder, bool fresh, std::string* error);

}  // namespace handheld
