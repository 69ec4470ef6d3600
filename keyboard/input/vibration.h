// The vibration pulse of a key touch: the motor is the device's vibration
// LED (keyboard/files/vibration_led.h).
#pragma once

#include <windows.h>

// Switches the vibration LED on or off. settingsPath is the keyboard's
// settings key under HKEY_LOCAL_MACHINE, which may name the LED in
// "VibrateLED" (-1: none). The platform call's result, 0 when no LED is known.
BOOL Vibrate(const WCHAR* settingsPath, BOOL on);
