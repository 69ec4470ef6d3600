// "PegHelp.exe", the device's help viewer that the pages start with
// "file:ZKeyboard.htm#Topic": here it only records its command line.
#include "handheld/outside/outside_program.h"

int WINAPI HelpViewerMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    return handheld::RecordStart(u"PegHelp.exe", commandLine);
}

ZKBD_PROGRAM_ENTRY(HelpViewerMain)
