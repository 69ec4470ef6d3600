// Failed mode switches: what each failure leaves behind, and that each kind
// of failure starts the options program once until it is overcome.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>

#include "keyboard/layout/mode_switch.h"
#include "tests/keyboard/layout/mode_switch_fixture.h"

namespace {

using mode_switch_testing::KeyColour;
using mode_switch_testing::ModeImagePng;
using mode_switch_testing::ModeSwitchDevice;
using mode_switch_testing::Panel;

// A skin with a text image (keys 16 and 100) and a numeric image only.
void AddSkin() {
    Panel text(240, 80);
    text.Fill(0, 0, 20, 20, KeyColour(16)).Fill(100, 60, 140, 80, KeyColour(100));
    Panel pad(240, 60);
    pad.Fill(0, 0, 50, 30, KeyColour(6));
    ModeSwitchDevice::WriteFile("Zantro/Skins/Test/Default.png", ModeImagePng(text));
    ModeSwitchDevice::WriteFile("Zantro/Skins/Test/NumSmall.png", ModeImagePng(pad));
}

class ModeSwitchErrors : public ::testing::Test {
protected:
    void SetUp() override {
        AddSkin();
        kw = &device.State(u"Test", u"DE");
        ASSERT_EQ(SetMode(kw, 0), TRUE);
        ASSERT_NE(kw->layout.variantTable, nullptr);
        // Errors of the keyboard's first seconds are not shown.
        Sleep(3000);
    }
    std::string Report(int code) const {
        char text[64];
        std::snprintf(text, sizeof text, "-p:%x -err:%d", HandleValue(kw->window), code);
        return text;
    }
    ModeSwitchDevice device;
    KeyboardWindow* kw = nullptr;
};

TEST_F(ModeSwitchErrors, LargeWhileTheTextModeIsDefaultIsACorruptSetting) {
    const HBITMAP image = kw->view.modeImage;
    EXPECT_EQ(SetMode(kw, 1), FALSE);
    EXPECT_EQ(ModeSwitchDevice::Started(), std::vector<std::string>{Report(2004)});
    // The key map and the image stay; the letter variants are gone.
    EXPECT_EQ(kw->layout.keyMap.keys[21].code, 'z');
    EXPECT_NE(kw->layout.keyMap.keys[16].rect.right, 0);
    EXPECT_EQ(kw->view.modeImage, image);
    EXPECT_EQ(kw->layout.currentMode, 0);
    EXPECT_EQ(kw->layout.variantTable, nullptr);
    EXPECT_EQ(SetMode(kw, 7), FALSE);
    EXPECT_EQ(SetMode(kw, -1), FALSE);
    EXPECT_EQ(ModeSwitchDevice::Started().size(), 1u);  // once until a map is installed
    ASSERT_EQ(SetMode(kw, 3), TRUE);
    EXPECT_EQ(SetMode(kw, 1), FALSE);
    EXPECT_EQ(ModeSwitchDevice::Started().size(), 2u);
    auto trace = ModeSwitchDevice::Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "SetMode failed - LoadKeyMap"), 0);
}

TEST_F(ModeSwitchErrors, AMissingNumericMapIsReportedOnceUntilAMapLoads) {
    std::filesystem::remove(ModeSwitchDevice::Host("Zantro/Languages/Numeric.map"));
    const HBITMAP image = kw->view.modeImage;
    EXPECT_EQ(SetMode(kw, 3), FALSE);
    EXPECT_EQ(SetMode(kw, 4), FALSE);
    EXPECT_EQ(ModeSwitchDevice::Started(), std::vector<std::string>{Report(2002)});
    EXPECT_EQ(kw->layout.currentMode, 0);
    EXPECT_EQ(kw->view.modeImage, image);
    EXPECT_EQ(kw->layout.keyMap.keys[16].rect.right, 0);  // cleared for the map that failed
    EXPECT_EQ(kw->layout.keyMap.keys[1].code, 0x10100);   // the default codes are in
    auto trace = ModeSwitchDevice::Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "SetMode failed - LoadKeyMap"), 2);
    ASSERT_EQ(SetMode(kw, 0), TRUE);
    EXPECT_EQ(SetMode(kw, 3), FALSE);
    EXPECT_EQ(ModeSwitchDevice::Started().size(), 2u);
}

TEST_F(ModeSwitchErrors, AMissingLanguageMapIsError2001) {
    lstrcpynW(kw->settings.primaryLanguage, u"XX", kLanguageChars);
    EXPECT_EQ(SetMode(kw, 0), FALSE);
    EXPECT_EQ(ModeSwitchDevice::Started(), std::vector<std::string>{Report(2001)});
    // The secondary language is the one loaded when it is active.
    lstrcpynW(kw->settings.secondaryLanguage, u"FR", kLanguageChars);
    kw->settings.activeLanguage = 2;
    ASSERT_EQ(SetMode(kw, 0), TRUE);
    EXPECT_EQ(kw->layout.keyMap.keys[16].code, 'a');
}

TEST_F(ModeSwitchErrors, AMissingImageLeavesTheNewMapAndNoImage) {
    EXPECT_EQ(SetMode(kw, 2), FALSE);  // the skin has no calculator image
    EXPECT_EQ(ModeSwitchDevice::Started(), std::vector<std::string>{Report(2003)});
    EXPECT_EQ(kw->view.modeImage, nullptr);
    EXPECT_EQ(kw->view.modeImageInfo, nullptr);
    EXPECT_EQ(kw->layout.currentMode, 0);
    EXPECT_EQ(kw->layout.keyMap.keys[64].code, 0x10103);  // the calculator's map is in
    auto trace = ModeSwitchDevice::Trace();
    EXPECT_EQ(trace.back(), "SetMode failed - LoadSkin");
    EXPECT_EQ(SetMode(kw, 5), FALSE);
    EXPECT_EQ(ModeSwitchDevice::Started().size(), 1u);
    ASSERT_EQ(SetMode(kw, 0), TRUE);
    EXPECT_EQ(SetMode(kw, 2), FALSE);
    EXPECT_EQ(ModeSwitchDevice::Started().size(), 2u);
}

TEST_F(ModeSwitchErrors, AnImageWithoutPanelWidthFailsSilently) {
    ModeSwitchDevice::WriteFile("Zantro/Skins/Test/Skin.ini", "[General]\r\nHasMap=1\r\nHasPressedState=1\r\n");
    // Two pixels wide for three panels: a panel of no width.
    platform::Surface two(2, 10, 0x808080);
    static int n = 0;
    auto path = std::filesystem::temp_directory_path() / ("zkbd-two-" + std::to_string(getpid()) + "-" +
                                                         std::to_string(n++) + ".png");
    platform::WritePng(path, two);
    std::ifstream in(path, std::ios::binary);
    ModeSwitchDevice::WriteFile("Zantro/Skins/Test/Fx.png", std::string((std::istreambuf_iterator<char>(in)), {}));
    std::filesystem::remove(path);
    EXPECT_EQ(SetMode(kw, 5), FALSE);
    EXPECT_TRUE(ModeSwitchDevice::Started().empty());
    EXPECT_EQ(kw->layout.currentMode, 0);
}

// A skin picture the screen cannot hold (a 3 x 1 picture scaled to 240 x 240,
// a panel 2000 pixels high) or a map panel without a single key colour is a
// bad skin: reported as such, the mode left as it was, for the caller's
// fallback.
TEST_F(ModeSwitchErrors, PanelsTooLargeForTheScreenAndMapsWithoutKeysAreBadSkins) {
    struct Case {
        const char* what;
        int mode;
        const char* file;
        Panel map;
        const char* trace;
    };
    Panel tall(240, 2000);
    tall.Fill(0, 0, 20, 20, KeyColour(16));
    Panel tiny(1, 1);
    tiny.Fill(0, 0, 1, 1, KeyColour(16));
    const Case cases[] = {
        {"a 3 x 1 picture", 5, "Fx.png", tiny, "SetMode failed - panel does not fit the screen"},
        {"a panel 2000 pixels high", 2, "Calc.png", tall, "SetMode failed - panel does not fit the screen"},
        {"a map without key colours", 4, "NumLarge.png", Panel(240, 80), "SetMode failed - no keys in the map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModeSwitchDevice::WriteFile(std::string("Zantro/Skins/Test/") + c.file, ModeImagePng(c.map));
        const size_t before = ModeSwitchDevice::Started().size();
        EXPECT_EQ(SetMode(kw, c.mode), FALSE);
        const auto started = ModeSwitchDevice::Started();
        ASSERT_EQ(started.size(), before + 1);
        EXPECT_EQ(started.back(), Report(2003));
        EXPECT_EQ(kw->layout.currentMode, 0);
        EXPECT_EQ(kw->view.modeImage, nullptr);
        EXPECT_EQ(ModeSwitchDevice::Trace().back(), c.trace);
        // The window was never laid out for it.
        RECT r;
        GetWindowRect(kw->window, &r);
        EXPECT_LE(r.bottom - r.top, 80);
        ASSERT_EQ(SetMode(kw, 0), TRUE);
    }
}

}  // namespace
