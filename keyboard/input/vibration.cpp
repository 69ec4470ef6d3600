// FIXME: the device is recognised by its LED count alone; recognising it by
// its OEM string, and keeping the number found, come with the options
// program's vibration test.
#include "keyboard/input/vibration.h"

#include "foundation/registry_key.h"

namespace {

int LedCount() {
    NLED_COUNT_INFO info = {};
    return NLedGetDeviceInfo(NLED_COUNT_INFO_ID, &info) ? static_cast<int>(info.cLeds) : 0;
}

// The stored LED when there is one; a device with two LEDs vibrates with
// the second.
int VibrationLed(const WCHAR* settingsPath) {
    RegistryKey key(settingsPath, HKEY_LOCAL_MACHINE);
    if (!key.Open(u"", false)) return -1;
    int led = -2;
    if (key.ReadDword(u"VibrateLED", &led) && led >= -1) return led;
    return LedCount() == 2 ? 1 : -1;
}

}  // namespace

BOOL Vibrate(const WCHAR* settingsPath, BOOL on) {
    const int led = VibrationLed(settingsPath);
    if (led < 0) return FALSE;
    NLED_SETTINGS_INFO settings = {};
    settings.LedNum = static_cast<UINT>(led);
    settings.OffOnBlink = on ? 1 : 0;
    return NLedSetDevice(NLED_SETTINGS_INFO_ID, &settings);
}
