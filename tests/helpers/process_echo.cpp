// Started by the process tests: writes the command line it got and the
// device folder it runs on (and the descriptors it inherited) into
// \Temp\echo.txt, then
//   "exit=N"  ends with status N
//   "block"   waits until it is killed
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/base/handles.h"
#include "platform/base/utf.h"
#include "platform/fs/file.h"
#include "platform/shell/entry.h"

namespace {

// The descriptors this process was started with, as "0,1,2".
std::string OpenDescriptors() {
    std::string list;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return "?";
    while (auto* entry = readdir(dir)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == dirfd(dir)) continue;
        list += (list.empty() ? "" : ",") + std::string(entry->d_name);
    }
    closedir(dir);
    return list;
}

int WINAPI EchoMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand) {
    std::string descriptors = OpenDescriptors();
    std::u16string line = commandLine;
    const char* device = std::getenv("HANDHELD_DEVICE");
    std::string text = "cmdline=" + platform::ToUtf8(line) + "\ndevice=" + (device ? device : "") +
                       "\ninstance=" + std::to_string(instance != nullptr) + "\nprevious=" +
                       std::to_string(previous != nullptr) + "\nshow=" + std::to_string(showCommand) + "\nfds=" + descriptors + "\n";
    HANDLE file = CreateFileW(u"\\Temp\\echo.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return 100;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    if (line.find(u"block") != std::u16string::npos)
        for (;;) pause();
    auto exit = line.find(u"exit=");
    if (exit != std::u16string::npos) return std::atoi(platform::ToUtf8(line.substr(exit + 5)).c_str());
    return 0;
}

}  // namespace

ZKBD_PROGRAM_ENTRY(EchoMain)
