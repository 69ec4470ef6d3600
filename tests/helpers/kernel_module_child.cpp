// A program for the module tests, copied into a device's fs/ folder and run
// there. Prints its own module file name, and for each argument the file
// name of the library that LoadLibraryW finds by that name (or "-").
#include <cstdio>
#include <string>

#include <windows.h>

#include "platform/base/utf.h"

namespace {
void PrintFileName(HMODULE module) {
    WCHAR name[MAX_PATH];
    DWORD n = GetModuleFileNameW(module, name, MAX_PATH);
    std::printf("%s\n", platform::ToUtf8(std::u16string_view(name, n)).c_str());
}
}  // namespace

int main(int argc, char** argv) {
    PrintFileName(nullptr);
    for (int i = 1; i < argc; ++i) {
        std::u16string name = platform::FromUtf8(argv[i]);
        HMODULE module = LoadLibraryW(name.c_str());
        if (module)
            PrintFileName(module);
        else
            std::printf("-\n");
    }
    return 0;
}
