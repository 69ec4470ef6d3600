#include "keyboard/state/module_state.h"

#include "keyboard/files/vibration_led.h"

HINSTANCE moduleInstance = nullptr;
DWORD loadTickCount = 0;
LoadValues loadValues = {0, -1, -1};

void NoteFirstCall() {
    if (loadTickCount == 0) loadTickCount = GetTickCount();
}

void ResetLoadCaches() {
    loadValues = LoadValues{0, -1, -1};
    ResetVibrationLed();
}
