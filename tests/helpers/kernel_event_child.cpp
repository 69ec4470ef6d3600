// A second process for the named event tests, run on the test's device
// (HANDHELD_DEVICE). Commands:
//   set NAME            open the existing event, set it, close it
//   hold NAME           create the event signalled and end without closing
//   wait NAME TIMEOUT   open the event and wait (TIMEOUT in ms or "infinite")
//   exists NAME         whether the event exists
// Exit code 0 means done (or signalled, or exists), 1 timed out or missing,
// 2 anything else.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>

#include "platform/base/utf.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::string command = argv[1];
    std::u16string name = platform::FromUtf8(argv[2]);
    if (command == "exists") {
        HANDLE h = OpenEventW(EVENT_ALL_ACCESS, FALSE, name.c_str());
        if (!h) return 1;
        CloseHandle(h);
        return 0;
    }
    HANDLE h = CreateEventW(nullptr, FALSE, command == "hold", name.c_str());
    if (!h) return 2;
    bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    if (command == "hold") _exit(existed ? 2 : 0);
    if (!existed) return 2;
    int result = 2;
    if (command == "set") {
        result = SetEvent(h) ? 0 : 2;
    } else if (command == "wait" && argc > 3) {
        DWORD timeout = std::strcmp(argv[3], "infinite") == 0 ? INFINITE : static_cast<DWORD>(std::atol(argv[3]));
        DWORD r = WaitForSingleObject(h, timeout);
        result = r == WAIT_OBJECT_0 ? 0 : r == WAIT_TIMEOUT ? 1 : 2;
    }
    CloseHandle(h);
    return result;
}
