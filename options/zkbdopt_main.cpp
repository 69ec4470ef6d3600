// ZKbdOpt, the keyboard's options program.
#include <windows.h>

#include "options/program/program_entry.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int) {
    return OptionsProgramMain(instance, commandLine);
}

ZKBD_PROGRAM_ENTRY(WinMain)
