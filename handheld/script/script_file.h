// A script file read for the handheld: a regular file of at most
// kLargestScript bytes, UTF-8 with or without the byte-order mark, then
// parsed; every refusal names the file (and the line and byte where one
// is to blame).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "handheld/script/script.h"

namespace handheld {

// A megabyte: many thousand commands, and never all of a device's memory.
inline constexpr std::size_t kLargestScript = 1 << 20;

// False with "FILE: why" or "FILE:LINE: why".
bool ReadScriptFile(const std::filesystem::path& file, Script* script, std::string* error);

}  // namespace handheld
