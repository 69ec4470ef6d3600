#include "keyboard/input/vibration.h"

#include "keyboard/files/vibration_led.h"

BOOL Vibrate(const WCHAR* settingsPath, BOOL on) {
    const int led = GetVibrationLed(settingsPath);
    if (led < 0) return FALSE;
    return SetLedState(led, on ? 1 : 0);
}
