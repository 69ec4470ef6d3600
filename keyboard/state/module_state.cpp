/*
 * Holds the module-wide values and reads the installation folder on demand, so that later calls
 * reuse the first answer.
 */
#include "keyboard/state/module_state.h"

#include "keyboard/files/keyboard_contract.h"
#include "keyboard/files/vibration_led.h"

HINSTANCE moduleInstance = nullptr;
DWORD loadTickCount = 0;
LoadValues loadValues = {0, -1, -1, -1, {}};

void NoteFirstCall() {
    if (loadTickCount == 0) loadTickCount = GetTickCount();
}

const WCHAR* InstallFolderOfLoad() {
    // Below 0 means not asked yet. A failed read is stored as 0, so it is not repeated until
    // ResetLoadCaches.
    if (loadValues.installFolderRead < 0)
        loadValues.installFolderRead = ReadInstallFolder(loadValues.installFolder, MAX_PATH) ? 1 : 0;
    return loadValues.installFolderRead ? loadValues.installFolder : nullptr;
}

void ResetLoadCaches() {
    loadValues = LoadValues{0, -1, -1, -1, {}};
    ResetVibrationLed();
}
