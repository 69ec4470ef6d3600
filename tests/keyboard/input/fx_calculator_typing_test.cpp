// The Fx pad and the calculator through the pen on the installed keyboard,
// and vibration on a device recognised by its maker.
#include "tests/keyboard/input/typing_device.h"

using typing_testing::TypingDevice;

namespace {

#ifdef ZKBD_BUILT_DATA_DIR

// A device of that maker with that many LEDs, its clock at the given date.
void SetDevice(const std::string& oem, int leds, const std::string& date = "2026-12-21") {
    // Works on a copy of the current profile, so fields not set here keep their values; nothing
    // changes on the device until SetProfile.
    auto profile = platform::Device::Current().profile();
    profile.oemInfo = oem;
    profile.ledCount = leds;
    profile.date = date;
    profile.time = "09:30:00";
    platform::Device::Current().SetProfile(profile);
}

TEST(FxTyping, TheTextGoesOutWithItsMacrosExpanded) {
    // The lambda runs before the keyboard is loaded, so the date and both texts are in place when
    // it starts.
    TypingDevice device([] {
        SetDevice("Handheld Simulator", 2);
        TypingDevice::SetValue(u"Software\\Zantro\\Keyboard\\Fx", u"1", u"Date: $DATE[dd.MM.yyyy]");
        TypingDevice::SetValue(u"Software\\Zantro\\Keyboard\\Fx", u"2", u"$TIME[HH:mm]\r\n$DATE[d MMM] $DATE[d]");
    });
    device.Tap(device.KeyWith(kCodeFx));
    device.Tap(device.KeyWith(kCodeFxText + 1));
    EXPECT_EQ(TypingDevice::Typed(), "Date: 21.12.2026");
    EXPECT_EQ(device.Keyboard().layout.currentMode, kModeDefault);

    device.Tap(device.KeyWith(kCodeFx));
    // Clears what the first text typed, so the next checks see the second text alone.
    device.Mark();
    device.Tap(device.KeyWith(kCodeFxText + 2));
    // The pattern with a lone d is not expanded and comes out as written, while d MMM becomes 21
    // Dec.
    EXPECT_EQ(TypingDevice::Typed(), "09:30\r21 Dec $DATE[d]");
    const auto sent = device.Sent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "vk d down"), 1);  // CR LF is one Return
}

constexpr INT CalculatorKey(INT action) { return kCodeVirtualKey + action; }

TEST(CalculatorTyping, ThePadComputesAndTheDisplayTypesTheResult) {
    // With this value the numbers key opens the calculator, which the assertion below confirms
    // before any pad key is looked up.
    TypingDevice device([] { TypingDevice::Set(u"NumMode", 2); });
    device.Tap(device.KeyWith(kCodeNumbers));
    ASSERT_EQ(device.Keyboard().layout.currentMode, kModeCalc);
    // Multiplication binds first: 3 × 4 = 12, plus 2 is 14. Working strictly left to right would
    // show 20.
    for (INT action : {0x311, 0x31C, 0x312, 0x318, 0x30D, 0x31D})  // 2 + 3 × 4 =
        device.Tap(device.KeyWith(CalculatorKey(action)));
    // The display keeps a trailing point that the typed result drops.
    EXPECT_EQ(std::u16string(device.Keyboard().calculator.displayText), u"14.");
    EXPECT_EQ(TypingDevice::Typed(), "");
    device.Tap(device.KeyWith(CalculatorKey(0x302)));
    EXPECT_EQ(TypingDevice::Typed(), "14");
    // The state survives a trip to the text mode.
    device.Tap(device.KeyWith(kCodeNumbers));
    ASSERT_NE(device.Keyboard().layout.currentMode, kModeCalc);
    EXPECT_EQ(std::u16string(device.Keyboard().calculator.displayText), u"14.");
}

int StoredVibrationLed() {
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, 0, &key);
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    const LONG result = RegQueryValueExW(key, u"VibrateLED", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A failed query gives -3, which stays distinct from a stored 0xFFFFFFFF, read here as -1.
    return result == ERROR_SUCCESS ? static_cast<int>(value) : -3;
}

TEST(Vibration, AnHtcDeviceVibratesItsFirstLedAndKeepsTheNumber) {
    TypingDevice device([] {
        SetDevice("HTC Wizard", 4);
        TypingDevice::Set(u"SoundFile", u"?Vibrate");
    });
    device.Tap(device.KeyOf(u'a'));
    const auto leds = device.Journal({"led"});
    // One tap leaves two journal lines, LED on and then off.
    ASSERT_EQ(leds.size(), 2u);
    EXPECT_EQ(typing_testing::Field(leds[0], "led"), "1");
    EXPECT_EQ(StoredVibrationLed(), 1);
}

TEST(Vibration, AnUnknownDeviceIsSilentUntilALedIsStoredAndTheKeyboardLoadedAnew) {
    TypingDevice device([] {
        SetDevice("Unknown Device", 4);
        TypingDevice::Set(u"SoundFile", u"?Vibrate");
    });
    device.Tap(device.KeyOf(u'a'));
    EXPECT_EQ(device.Journal({"led"}).size(), 0u);
    // The -1 is really in the registry: a missing value would have come back as -3.
    EXPECT_EQ(StoredVibrationLed(), -1);
    // The options program's test found LED 2.
    TypingDevice::Set(u"VibrateLED", 2);
    device.Tap(device.KeyOf(u'a'));
    // The running keyboard does not pick up the new number, so this tap still pulses nothing.
    EXPECT_EQ(device.Journal({"led"}).size(), 0u);
    // Loading again makes the keyboard read the stored LED. Its window is a new one, which is
    // harmless here because the device helper looks the window up on each call.
    device.Manager().Unload();
    ASSERT_EQ(device.Manager().Load(keyboard_testing::kKeyboardClass), S_OK);
    ASSERT_TRUE(device.Manager().Show());
    platform::RunMessagesUntilIdle();
    // Moves the journal mark past the reload, so the two lines counted below belong to the next
    // tap.
    device.Mark();
    device.Tap(device.KeyOf(u'a'));
    const auto leds = device.Journal({"led"});
    ASSERT_EQ(leds.size(), 2u);
    EXPECT_EQ(typing_testing::Field(leds[0], "led"), "2");
    EXPECT_EQ(typing_testing::Field(leds[1], "state"), "0");
}

#endif

}  // namespace
