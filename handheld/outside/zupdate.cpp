// "ZUpdate.exe", the updater that the options program starts for more
// skins: here it only records its command line.
#include "handheld/outside/outside_program.h"

int WINAPI UpdaterMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
    return handheld::RecordStart(u"ZUpdate.exe", commandLine);
}

ZKBD_PROGRAM_ENTRY(UpdaterMain)
