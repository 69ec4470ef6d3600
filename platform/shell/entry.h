// The entry of our programs: they are written with the device's main
// function,
//     int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);
// and ZKBD_PROGRAM_ENTRY(WinMain) makes the host's main() call it. A program
// started through CreateProcessW or ShellExecuteEx gets its command line as
// the one argument argv[1], exactly as it was given. Started by hand with
// several arguments, they are joined with spaces, and an argument holding a
// space or a tab (or nothing) is put in quotes.
#pragma once

#include <string>

#include "../base/types.h"

namespace platform {

using WinMainFunction = int (*)(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);

// The one wide command line that argv stands for (argv[0] is the program).
std::u16string CommandLineFromArguments(int argc, char** argv);

// Runs winMain with this program's instance, no previous instance, the
// command line and SW_SHOW; its result is the exit status.
int RunProgramEntry(int argc, char** argv, WinMainFunction winMain);

}  // namespace platform

#define ZKBD_PROGRAM_ENTRY(winMain) \
    int main(int argc, char** argv) { return ::platform::RunProgramEntry(argc, argv, (winMain)); }
