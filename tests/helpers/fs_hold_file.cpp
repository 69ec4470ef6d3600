// Started by the sharing tests: opens the device file named by the command
// line ("<path>|<share mode>") for reading and writing with that share mode,
// creates \Temp\holding.txt to say so, and keeps the file open until killed.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/base/handles.h"
#include "platform/base/utf.h"
#include "platform/fs/file.h"
#include "platform/shell/entry.h"

namespace {

int WINAPI HoldMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    std::u16string line = commandLine;
    auto bar = line.find(u'|');
    if (bar == std::u16string::npos) return 2;
    std::u16string path = line.substr(0, bar);
    auto share = static_cast<DWORD>(std::atoi(platform::ToUtf8(line.substr(bar + 1)).c_str()));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    HANDLE marker =
        CreateFileW(u"\\Temp\\holding.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker == INVALID_HANDLE_VALUE) return 4;
    CloseHandle(marker);
    for (;;) pause();
}

}  // namespace

ZKBD_PROGRAM_ENTRY(HoldMain)
