// Whole host files read and written through close-on-exec descriptors. The
// C++ file streams open without close-on-exec, so a program started by
// another thread meanwhile would keep the file open for its whole life.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The whole file; empty when it cannot be read.
std::string ReadHostText(const std::filesystem::path& path);

// Replaces the file's content (creating it with mode 0644); false when it
// could not be written whole.
bool WriteHostText(const std::filesystem::path& path, std::string_view text);

}  // namespace platform
