// The places that switch modes, with our skins and languages installed:
// applying the settings and its fallback, showing the panel again, and a
// turned screen.
#include <gtest/gtest.h>

#include "foundation/registry_key.h"
#include "keyboard/host/control_messages.h"
#include "keyboard/host/rotation.h"
#include "keyboard/layout/apply_settings.h"
#include "keyboard/input/pen_tracking.h"
#include "keyboard/layout/mode_switch.h"
#include "keyboard/state/sip_geometry.h"
#include "tests/keyboard/layout/mode_switch_fixture.h"

namespace {

using mode_switch_testing::ModeSwitchDevice;

void SetSetting(const WCHAR* name, const WCHAR* value) {
    RegistryKey key(u"Software\\Zantro\\Keyboard", HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Open(u"", true));
    ASSERT_TRUE(key.WriteString(name, value));
}

// The stored text mode, Default or Large: the fallback shows that one.
class SkinFallback : public ::testing::TestWithParam<int> {};

TEST_P(SkinFallback, ASkinThatCannotBeShownFallsBackToISkinAndUsInTheStoredTextMode) {
    ModeSwitchDevice device;
    ASSERT_TRUE(ModeSwitchDevice::AddBuiltSkins()) << "the build has no skins";
    Sleep(3000);  // past the keyboard's first seconds, so that the error shows
    SetSetting(u"Skin", u"Missing");
    SetSetting(u"PriLanguage", u"DE");
    RegistryKey key(u"Software\\Zantro\\Keyboard", HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(key.Open(u"", true));
    ASSERT_TRUE(key.WriteDword(u"TextMode", static_cast<DWORD>(GetParam())));
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    EXPECT_EQ(std::u16string(kw.settings.skinName), u"iSkin");
    EXPECT_EQ(std::u16string(kw.settings.primaryLanguage), u"US");
    EXPECT_EQ(kw.layout.currentMode, GetParam());
    ASSERT_NE(kw.view.modeImage, nullptr);
    EXPECT_EQ(kw.layout.keyMap.keys[21].code, 'y');  // US, not DE
    EXPECT_GT(kw.layout.keyMap.keys[21].rect.right, 0);
    char report[64];
    std::snprintf(report, sizeof report, "-p:%x -err:2003", HandleValue(kw.window));
    EXPECT_EQ(ModeSwitchDevice::Started(), std::vector<std::string>{report});
}

INSTANTIATE_TEST_SUITE_P(TextModes, SkinFallback, ::testing::Values(0, 1));

// A pad whose image is missing: lifting the pen from its mode key falls back
// to the default skin in the text mode the settings chose.
TEST(ModeSwitchCallSites, APadThatCannotBeShownAtPenUpFallsBackToTheTextMode) {
    ModeSwitchDevice device;
    ASSERT_TRUE(ModeSwitchDevice::AddBuiltSkins()) << "the build has no skins";
    KeyboardWindow& kw = device.State(u"Empty");
    ModeSwitchDevice::WriteFile("Zantro/Skins/Empty/Skin.ini", "[General]\r\n");
    kw.settings.textMode = 1;
    kw.pen.pendingMode = 3;
    OnPenUp(&kw, 0, 0);
    EXPECT_EQ(std::u16string(kw.settings.skinName), u"iSkin");
    EXPECT_EQ(kw.layout.currentMode, 1);
    EXPECT_NE(kw.view.modeImage, nullptr);
    EXPECT_EQ(kw.pen.pendingMode, -1);
    EXPECT_FALSE(kw.layout.modeErrorReported);
}

// The secondary language in use and its key map gone: returning from the
// numeric pad fails, and the fallback must not load that map again, or the
// keyboard is left without keys.
TEST(ModeSwitchCallSites, TheFallbackAtPenUpTakesUsEvenWithTheSecondaryLanguageInUse) {
    ModeSwitchDevice device;
    ASSERT_TRUE(ModeSwitchDevice::AddBuiltSkins()) << "the build has no skins";
    KeyboardWindow& kw = device.State(u"Classic", u"DE");
    lstrcpynW(kw.settings.secondaryLanguage, u"GR", kLanguageChars);
    kw.settings.activeLanguage = 2;
    ASSERT_TRUE(SetMode(&kw, kw.settings.numMode));
    std::filesystem::remove(ModeSwitchDevice::Host("Zantro/Languages/GR.map"));
    kw.pen.pendingMode = kw.settings.textMode;
    OnPenUp(&kw, 0, 0);
    EXPECT_EQ(std::u16string(kw.settings.skinName), u"iSkin");
    EXPECT_EQ(std::u16string(kw.settings.primaryLanguage), u"US");
    EXPECT_EQ(kw.settings.activeLanguage, 1);
    EXPECT_EQ(kw.layout.currentMode, kw.settings.textMode);
    ASSERT_NE(kw.view.modeImage, nullptr);
    EXPECT_EQ(kw.layout.keyMap.keys[21].code, 'y');  // US
    EXPECT_GT(kw.layout.keyMap.keys[21].rect.right, 0);
}

TEST(ModeSwitchCallSites, ShowingReturnsToTheTextModeAndARotationReloadsTheSkin) {
    ModeSwitchDevice device;
    ASSERT_TRUE(ModeSwitchDevice::AddBuiltSkins()) << "the build has no skins";
    SetSetting(u"PriLanguage", u"FR");
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    ASSERT_EQ(kw.layout.currentMode, 0);
    EXPECT_EQ(CurrentPanelWidth(&kw), 240);
    ASSERT_EQ(SetMode(&kw, 3), TRUE);
    EXPECT_EQ(kw.layout.keyMap.keys[6].code, '7');
    HandleControlMessage(&kw, KBD_SHOWING, 0);
    EXPECT_EQ(kw.layout.currentMode, 0);
    EXPECT_EQ(kw.layout.keyMap.keys[16].code, 'a');  // AZERTY again

    auto profile = platform::Device::Current().profile();
    std::swap(profile.screenWidth, profile.screenHeight);
    platform::Device::Current().SetProfile(profile);
    HandleRotation(&kw);
    EXPECT_TRUE(kw.layout.skin.landscape);
    EXPECT_EQ(kw.layout.currentMode, 0);
    EXPECT_EQ(CurrentPanelWidth(&kw), 320);
    EXPECT_EQ(kw.layout.scale, 1);
    const RECT& r = kw.imInfo.rcSipRect;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 320);
    EXPECT_EQ(r.bottom - r.top, kw.view.modeImageInfo->bmHeight);
    EXPECT_GT(kw.layout.keyMap.keys[61].rect.right, 240);  // the right arrow sits at the right edge
    EXPECT_LE(kw.layout.keyMap.keys[61].rect.right, 321);
}

// The turned screen's picture of the pad in use cannot be shown: the keyboard
// falls back as the other switches do instead of staying without keys.
TEST(ModeSwitchCallSites, ARotationToAPictureThatCannotBeShownFallsBack) {
    ModeSwitchDevice device;
    ASSERT_TRUE(ModeSwitchDevice::AddBuiltSkins()) << "the build has no skins";
    KeyboardWindow& kw = device.State(u"Classic", u"DE");
    ASSERT_TRUE(SetMode(&kw, kw.settings.numMode));
    ASSERT_EQ(kw.layout.currentMode, 2);  // the calculator
    ModeSwitchDevice::WriteFile("Zantro/Skins/Classic/Calc_L.png", "not a picture");
    auto profile = platform::Device::Current().profile();
    std::swap(profile.screenWidth, profile.screenHeight);
    platform::Device::Current().SetProfile(profile);
    HandleRotation(&kw);
    EXPECT_TRUE(kw.layout.skin.landscape);
    EXPECT_EQ(std::u16string(kw.settings.skinName), u"iSkin");
    EXPECT_EQ(std::u16string(kw.settings.primaryLanguage), u"US");
    EXPECT_EQ(kw.layout.currentMode, kw.settings.textMode);
    ASSERT_NE(kw.view.modeImage, nullptr);
    EXPECT_EQ(CurrentPanelWidth(&kw), 320);
    EXPECT_EQ(kw.layout.keyMap.keys[21].code, 'y');  // US
    EXPECT_GT(kw.layout.keyMap.keys[21].rect.right, 0);
}

}  // namespace
