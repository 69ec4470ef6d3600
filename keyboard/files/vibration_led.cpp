/*
 * Decides which notification LED drives vibration and switches LEDs on request. GetVibrationLed
 * answers from the process-wide number unless that is still -2; then it takes the registry value,
 * or guesses from the OEM text and LED count and writes the guess back. StoreVibrationLed
 * overrides the number, and ResetVibrationLed makes the next lookup go to the registry again.
 */
#include "keyboard/files/vibration_led.h"

int vibrationLed = -2;

namespace {

constexpr int kOemInfoChars = 128;
const WCHAR kValueName[] = u"VibrateLED";

bool BeginsWithNoCase(const WCHAR* text, const WCHAR* prefix) {
    return _wcsnicmp(text, prefix, lstrlenW(prefix)) == 0;
}

// The LED the device's maker is known to use for its motor.
int RecogniseDevice() {
    WCHAR oem[kOemInfoChars] = {};
    // Without the OEM text only a count of exactly 2 still yields an LED; other counts end at -1.
    if (!SystemParametersInfoW(SPI_GETOEMINFO, sizeof oem, oem, 0)) oem[0] = 0;
    const int leds = GetLedCount();
    // The tests run in order, so an HTC device gets 1 whatever its LED count.
    if (leds == 2 || BeginsWithNoCase(oem, u"HTC") || BeginsWithNoCase(oem, u"X1i")) return 1;
    if (leds > 9 && wcsstr(oem, u"SGH")) return 10;
    if (leds < 3 || !BeginsWithNoCase(oem, u"HP ")) return -1;
    return 3;
}

NLED_SETTINGS_INFO LedSettings(int led, int state) {
    NLED_SETTINGS_INFO settings = {};
    settings.LedNum = static_cast<UINT>(led);
    settings.OffOnBlink = state;
    return settings;
}

}  // namespace

int GetLedCount() {
    NLED_COUNT_INFO info = {};
    return NLedGetDeviceInfo(NLED_COUNT_INFO_ID, &info) ? static_cast<int>(info.cLeds) : 0;
}

int GetVibrationLed(const WCHAR* settingsPath) {
    if (vibrationLed != -2) return vibrationLed;
    // Set before the key is opened, so that a failed open is remembered as -1 and not tried again
    // on each call.
    vibrationLed = -1;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, settingsPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return -1;
    DWORD stored = 0;
    DWORD size = sizeof stored;
    DWORD type = 0;
    // RegQueryValueExW puts the real length in size; a value shorter than a DWORD counts as absent
    // and is replaced below.
    if (RegQueryValueExW(key, kValueName, nullptr, &type, reinterpret_cast<BYTE*>(&stored), &size) == ERROR_SUCCESS &&
        size == sizeof stored) {
        RegCloseKey(key);
        vibrationLed = static_cast<int>(stored);
        return vibrationLed;
    }
    vibrationLed = RecogniseDevice();
    // -1 is stored as 0xFFFFFFFF, and the cast after the read turns it back into -1, so "none"
    // also spares the next process the recognition.
    const DWORD value = static_cast<DWORD>(vibrationLed);
    RegSetValueExW(key, kValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return vibrationLed;
}

BOOL SetLedState(int led, int state) {
    NLED_SETTINGS_INFO settings = LedSettings(led, state);
    return NLedSetDevice(NLED_SETTINGS_INFO_ID, &settings);
}

LONG StoreVibrationLed(const WCHAR* settingsPath, int led) {
    vibrationLed = led;
    HKEY key = nullptr;
    DWORD disposition = 0;
    LONG result =
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, settingsPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition);
    if (result != ERROR_SUCCESS) return result;
    const DWORD value = static_cast<DWORD>(led);
    result = RegSetValueExW(key, kValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return result;
}

void ResetVibrationLed() { vibrationLed = -2; }
