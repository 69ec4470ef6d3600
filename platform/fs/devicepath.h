// Device paths and the host folder behind them. "\Program Files\X\Y.txt" is
// Device::Current().FsRoot()/"Program Files"/"X"/"Y.txt"; each name is looked
// up whatever its case (an existing entry is used with its own case, a new
// one keeps the case given). "." and ".." are refused, and a symbolic link in
// fs/ that leads outside it is refused too, so no device path reaches
// outside the device's file system.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace platform {

// The host path of a device path. With mustExist a missing entry fails;
// otherwise only its folder has to exist. On failure *error (when given)
// gets the platform's code: ERROR_PATH_NOT_FOUND, ERROR_FILE_NOT_FOUND,
// ERROR_INVALID_NAME, ERROR_FILENAME_EXCED_RANGE or ERROR_ACCESS_DENIED.
std::optional<std::filesystem::path> HostPathForDevicePath(std::u16string_view devicePath, bool mustExist,
                                                           DWORD* error);

// The device path ("\Windows\x.dll") of a host path inside the current
// device's fs/ folder; nothing for a path outside it.
std::optional<std::u16string> DevicePathForHostPath(const std::filesystem::path& hostPath);

// A device path looked up in the host folder, for the file calls.
struct ResolvedDevicePath {
    std::filesystem::path host;    // the entry (as found, or with the name as given when new)
    std::filesystem::path folder;  // the host folder that holds it; the root for the root
    std::string hostName;          // the entry's host name (UTF-8); empty for the root
    std::u16string givenName;      // the last name as the caller wrote it
    bool isRoot = false;
    bool exists = false;
    struct stat info {};  // valid when exists
};

// Fails only when the folder of the last name cannot be reached or a name is
// not allowed; a missing last entry gives exists == false.
std::optional<ResolvedDevicePath> LookUpDevicePath(std::u16string_view devicePath, DWORD* error);

// Whether a host entry of a folder can be seen on the device at all. Names
// that are not valid device names (the folder's attribute store among them)
// are never listed or found.
bool IsDeviceVisibleName(const std::string& hostName, std::u16string* deviceName);

// Whether a host path stays inside the device's fs/ folder once every link
// on it is followed (and the entry exists).
bool LeadsInsideDevice(const std::filesystem::path& host);

}  // namespace platform
