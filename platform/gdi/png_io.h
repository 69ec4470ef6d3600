// PNG files of surfaces, for screenshots and tests.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/gdi/surface.h"

namespace platform {

// Writes the surface as an 8-bit RGB PNG; false when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Surface& surface);

// Reads any PNG into a surface (alpha dropped); nothing when the file is
// missing or not a PNG.
std::optional<Surface> ReadPng(const std::filesystem::path& path);

}  // namespace platform
