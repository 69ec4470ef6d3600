// Device paths and the host folder behind them. "\Program Files\Zantro\X"
// is fs/Program Files/Zantro/X in the device folder; every existing part of
// the path is found case-insensitively, as on the device, and a path can
// never reach outside fs/ ("." and ".." are not names).
//
// This is the small resolver of the core section; the file system section
// may take its place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/types.h"

namespace platform {

// The host path for an absolute device path ('\' or '/' separators). Parts
// that do not exist are kept as given, so the result can name a file to be
// created. Fails with ERROR_BAD_PATHNAME for relative paths, "." or "..",
// and characters that names cannot hold (< > : " | ? * and controls), and
// with ERROR_ACCESS_DENIED when a link would lead outside fs/.
std::optional<std::filesystem::path> ResolveDevicePath(std::u16string_view devicePath, DWORD* error = nullptr);

// The device path of a host path inside the device's fs/ folder, or nothing.
std::optional<std::u16string> DevicePathFromHost(const std::filesystem::path& hostPath);

}  // namespace platform
