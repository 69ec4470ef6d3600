// The device's notification LEDs; on handhelds the vibration motor is one
// of them. The profile's LedCount says how many there are; every change of
// an LED is a journal line ("led": led, state), so a pulse shows as an "on"
// and an "off" line with their ticks.
#pragma once

#include "../base/types.h"

#define NLED_COUNT_INFO_ID 0u
#define NLED_SETTINGS_INFO_ID 2u

struct NLED_COUNT_INFO {
    UINT cLeds;
};

struct NLED_SETTINGS_INFO {
    UINT LedNum;
    INT OffOnBlink;  // 0 off, 1 on, 2 blinking
    LONG TotalCycleTime;
    LONG OnTime;
    LONG OffTime;
    INT MetaCycleOn;
    INT MetaCycleOff;
};

// NLED_COUNT_INFO_ID fills an NLED_COUNT_INFO. FALSE with
// ERROR_INVALID_PARAMETER for another id or a null record.
BOOL NLedGetDeviceInfo(UINT infoId, void* output);
// NLED_SETTINGS_INFO_ID switches the LED of an NLED_SETTINGS_INFO. FALSE with
// ERROR_INVALID_PARAMETER for another id, a null record, an LED the device
// lacks or a state other than 0, 1 and 2.
BOOL NLedSetDevice(UINT deviceId, void* input);
