// The text mode, the numeric, calculator and Fx pads of the running
// keyboard, reached the way a user reaches them: by tapping the mode keys.
// What a pad that cannot be shown must leave behind is the fallback's own
// text mode: "iSkin" with "US", with iSkin's picture for the screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostile_device.h"

namespace hostile {

constexpr int kSkinError = 2003;
constexpr int kNumericMapError = 2002;
constexpr INT kNumbersKey = 0x10100;  // "123", and back to the text
constexpr INT kFxKey = 0x10101;
constexpr INT kCalculatorKey = 0x10103;

struct Pad {
    const char* name;
    const char16_t* picture;  // the mode's name, which its pictures start with
    int mode;
    DWORD numMode;           // the "NumMode" setting the pad needs
    std::vector<INT> route;  // the mode keys tapped from the text mode
};

inline const Pad kText = {"text", u"Default", 0, 3, {}};
inline const Pad kNumSmall = {"NumSmall", u"NumSmall", 3, 3, {kNumbersKey}};
inline const Pad kNumLarge = {"NumLarge", u"NumLarge", 4, 4, {kNumbersKey}};
inline const Pad kCalc = {"Calc", u"Calc", 2, 3, {kNumbersKey, kCalculatorKey}};
inline const Pad kFx = {"Fx", u"Fx", 5, 3, {kFxKey}};

// Boots the keyboard with the skin and the numeric mode the pad needs.
inline void BootFor(HostileDevice& device, const Pad& pad, const std::u16string& skin) {
    HostileDevice::Settings(skin, u"US");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, 0, &key), ERROR_SUCCESS);
    RegSetValueExW(key, u"NumMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&pad.numMode), sizeof pad.numMode);
    RegCloseKey(key);
    device.Boot();
}

// From a fresh refresh (the chosen skin's text mode), taps the pad's mode
// keys; the last tap's errors are returned, none when the pen could not
// get there.
inline std::optional<std::vector<int>> TapToPad(HostileDevice& device, const Pad& pad, const std::u16string& skin) {
    device.Refresh();
    if (device.State()->layout.currentMode != 0 || std::u16string(device.State()->settings.skinName) != skin) {
        ADD_FAILURE() << "the refresh did not show the text mode of the chosen skin";
        return std::nullopt;
    }
    if (pad.route.empty()) return std::vector<int>{};
    for (size_t i = 0; i + 1 < pad.route.size(); ++i)
        if (!device.TapKey(pad.route[i])) {
            ADD_FAILURE() << "the pen missed a mode key on the way to the " << pad.name << " pad";
            return std::nullopt;
        }
    const size_t mark = platform::JournalLines().size();
    if (!device.TapKey(pad.route.back())) {
        ADD_FAILURE() << "no mode key for the " << pad.name << " pad";
        return std::nullopt;
    }
    return HostileDevice::ErrorsSince(mark);
}

// What a switch to the pad did, after its errors were read: the pad shows
// with the chosen skin and nothing was said, or the switch failed, the one
// message for the failure was shown (none for a silent one), and the
// keyboard shows the fallback's text mode with the fallback's own picture,
// as wide as the screen asks.
inline void CheckPad(HostileDevice& device, const Pad& pad, const std::u16string& skin, const FileCase& c,
                     const std::vector<int>& errors, int code) {
    ASSERT_TRUE(IsWindow(device.Keyboard()));
    const KeyboardWindow* kw = device.State();
    ASSERT_NE(kw, nullptr);
    ASSERT_NE(kw->view.modeImage, nullptr);
    ASSERT_NE(kw->view.modeImageInfo, nullptr);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int panels = 1 + (kw->layout.skin.hasMap ? 1 : 0) + (kw->layout.skin.hasPressedState ? 1 : 0);
    EXPECT_EQ(kw->view.modeImageInfo->bmWidth / panels, screenWidth >= 320 ? 320 : 240) << "a keyboard without its keys";
    if (kw->layout.currentMode == pad.mode && std::u16string(kw->settings.skinName) == skin) {
        EXPECT_NE(c.expect, Expect::FallsBack) << "the pad showed";
        EXPECT_EQ(std::u16string(kw->settings.primaryLanguage), u"US");
        EXPECT_TRUE(errors.empty());
        return;
    }
    EXPECT_NE(c.expect, Expect::Loads) << "the pad did not show";
    EXPECT_EQ(kw->layout.currentMode, 0);
    EXPECT_EQ(std::u16string(kw->settings.skinName), u"iSkin");
    EXPECT_EQ(std::u16string(kw->settings.primaryLanguage), u"US");
    EXPECT_EQ(kw->view.modeImageInfo->bmHeight, HostileDevice::FallbackTextHeight()) << "the fallback shows another skin's picture";
    EXPECT_EQ(errors, c.silent ? std::vector<int>{} : std::vector<int>{code});
}

}  // namespace hostile
