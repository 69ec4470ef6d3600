// Which LED vibrates: the stored "VibrateLED", else the device recognised
// by its OEM text and LED count and the finding stored; the options
// program's direct switch and store.
#include <gtest/gtest.h>

#include <string>

#include "keyboard/files/vibration_led.h"
#include "platform/device/journal.h"
#include "tests/support/temp_device.h"

namespace {

const WCHAR kSettings[] = u"Software\\Zantro\\Keyboard";

void MakeDevice(const std::string& oem, int leds) {
    auto profile = platform::Device::Current().profile();
    profile.oemInfo = oem;
    profile.ledCount = leds;
    platform::Device::Current().SetProfile(profile);
    ResetVibrationLed();
}

void CreateSettingsKey() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, nullptr, 0, 0, nullptr, &key, &disposition);
    RegCloseKey(key);
}

// The stored number, or -3 when there is none.
int StoredLed() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, 0, &key) != ERROR_SUCCESS) return -3;
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    const LONG result = RegQueryValueExW(key, u"VibrateLED", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && type == REG_DWORD ? static_cast<int>(value) : -3;
}

TEST(VibrationLed, TheDeviceIsRecognisedOnceAndTheFindingStored) {
    const struct {
        const char* oem;
        int leds;
        int led;
    } cases[] = {
        {"HTC Wizard", 4, 1},
        {"htc universal", 6, 1},   // the maker's name in any case
        {"X1i Xperia", 5, 1},
        {"Example Phone", 2, 1},   // two LEDs: the second is the motor
        {"Samsung SGH-i600", 12, 10},
        {"Samsung sgh-i600", 12, -1},  // "SGH" only as written
        {"Samsung SGH-i600", 9, -1},
        {"HP iPAQ hw6915", 5, 3},
        {"hp iPAQ", 3, 3},
        {"HP iPAQ hw6915", 2, 1},  // the first rule wins
        {"HPiPAQ", 5, -1},         // "HP " with its space
        {"Unknown Device", 1, -1},
        {"Unknown Device", 5, -1},
        {"", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.oem) + ", " + std::to_string(c.leds) + " LEDs");
        testing_support::TempDevice device;
        MakeDevice(c.oem, c.leds);
        CreateSettingsKey();
        EXPECT_EQ(GetVibrationLed(kSettings), c.led);
        EXPECT_EQ(StoredLed(), c.led);
        EXPECT_EQ(vibrationLed, c.led);
    }
}

TEST(VibrationLed, AStoredNumberWinsEvenZeroAndIsKeptForTheProcess) {
    testing_support::TempDevice device;
    MakeDevice("HTC Wizard", 4);
    CreateSettingsKey();
    ASSERT_EQ(StoreVibrationLed(kSettings, 0), ERROR_SUCCESS);
    ResetVibrationLed();  // a new load of the library
    EXPECT_EQ(GetVibrationLed(kSettings), 0);
    // Stored anew by the options program: this load keeps what it found...
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettings, 0, 0, &key);
    const DWORD two = 2;
    RegSetValueExW(key, u"VibrateLED", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), sizeof two);
    RegCloseKey(key);
    EXPECT_EQ(GetVibrationLed(kSettings), 0);
    // ...and the next load takes it.
    ResetVibrationLed();
    EXPECT_EQ(GetVibrationLed(kSettings), 2);
}

TEST(VibrationLed, AnUnknownDeviceStaysSilentUntilTheOptionsProgramStoresALed) {
    testing_support::TempDevice device;
    MakeDevice("Unknown Device", 4);
    CreateSettingsKey();
    EXPECT_EQ(GetVibrationLed(kSettings), -1);
    EXPECT_EQ(StoredLed(), -1);
    // The options program's vibration test found LED 2.
    EXPECT_EQ(StoreVibrationLed(kSettings, 2), ERROR_SUCCESS);
    EXPECT_EQ(GetVibrationLed(kSettings), 2);
    EXPECT_EQ(StoredLed(), 2);
    EXPECT_TRUE(SetLedState(2, 1));
    EXPECT_TRUE(SetLedState(2, 0));
    EXPECT_FALSE(SetLedState(4, 1));  // the device has LEDs 0 to 3
    int lines = 0;
    for (const auto& line : platform::JournalLines())
        if (line.find("\"kind\":\"led\"") != std::string::npos && line.find("\"led\":2") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 2);
}

TEST(VibrationLed, WithoutTheSettingsKeyNothingVibratesAndNothingIsStored) {
    testing_support::TempDevice device;
    MakeDevice("HTC Wizard", 4);
    EXPECT_EQ(GetVibrationLed(kSettings), -1);
    EXPECT_EQ(StoredLed(), -3);
    // Found out once for the process: a key made later changes nothing.
    CreateSettingsKey();
    EXPECT_EQ(GetVibrationLed(kSettings), -1);
    EXPECT_EQ(GetLedCount(), 4);
    // The options program's choice replaces it at once in its own process.
    EXPECT_EQ(StoreVibrationLed(kSettings, 3), ERROR_SUCCESS);
    EXPECT_EQ(GetVibrationLed(kSettings), 3);
    EXPECT_EQ(StoredLed(), 3);
}

}  // namespace
