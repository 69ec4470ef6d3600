// Which notification LED is the vibration motor. Devices differ, so the
// number is found once (stored as "VibrateLED" beside the settings, or by
// recognising the device the first time) and kept for the process. The
// options program links this too, for its vibration test.
#pragma once

#include <windows.h>

// The LED number in use for vibration: -2 not yet known, -1 none.
extern int vibrationLed;

// Number of notification LEDs; 0 when the platform cannot tell.
int GetLedCount();
// The vibration LED, or -1. The first call reads "VibrateLED" of
// HKEY_LOCAL_MACHINE\settingsPath, or recognises the device by its OEM text
// and LED count and stores what it found (also -1); later calls give the
// number kept. A missing settings key means no vibration for the process.
int GetVibrationLed(const WCHAR* settingsPath);
// Switches led to state (0 off, 1 on) directly; the platform call's result.
BOOL SetLedState(int led, int state);
// Keeps led as the vibration LED and stores it as "VibrateLED"; the
// registry's error code, ERROR_SUCCESS when stored. The number is kept even
// when storing fails.
LONG StoreVibrationLed(const WCHAR* settingsPath, int led);
// Forgets the number kept, as a fresh load of the library would.
void ResetVibrationLed();
