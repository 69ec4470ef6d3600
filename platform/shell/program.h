// Finding the program that CreateProcessW or ShellExecuteEx is asked for.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/types.h"

namespace platform {

struct DeviceProgram {
    std::filesystem::path host;
    std::u16string devicePath;
};

// A bare name is looked for in \Windows, then in the root; ".exe" is added
// to a name without an extension. The file must be an executable of this
// machine: ERROR_BAD_EXE_FORMAT when it is something else.
std::optional<DeviceProgram> FindDeviceProgram(std::u16string_view name, DWORD* error);

// Splits "program rest" or "\"my program\" rest" into the two.
void SplitProgramFromCommandLine(std::u16string_view commandLine, std::u16string* program, std::u16string* rest);

}  // namespace platform
