// SetMode step by step on a skin drawn by the test: trace lines, scale and
// panel size, key rectangles from the key-map panel, letter variants, the
// calculator's pause.
#include <gtest/gtest.h>

#include <algorithm>

#include "keyboard/layout/mode_switch.h"
#include "keyboard/render/painting.h"
#include "tests/keyboard/layout/mode_switch_fixture.h"

namespace {

using mode_switch_testing::KeyColour;
using mode_switch_testing::ModeImagePng;
using mode_switch_testing::ModeSwitchDevice;
using mode_switch_testing::Panel;

// The text panel, 240 x 80: key 16 a plain square; key 18 a column and key
// 17 an L below and beside it, so that 17's rectangle takes in a corner of
// 18; key 57 both in the panel and in Skin.ini; key 100 the variant key.
Panel TextPanel() {
    Panel panel(240, 80);
    panel.Fill(0, 0, 20, 20, KeyColour(16));
    panel.Fill(40, 0, 60, 40, KeyColour(18, 7));
    panel.Fill(20, 20, 40, 40, KeyColour(17, 3));
    panel.Fill(20, 40, 60, 60, KeyColour(17, 3));
    panel.Fill(150, 60, 240, 80, KeyColour(57));
    panel.Fill(100, 60, 140, 80, KeyColour(100));
    return panel;
}

// A pad of 200 x 60 with keys 1, 6 and 54.
Panel PadPanel() {
    Panel panel(200, 60);
    panel.Fill(0, 0, 50, 30, KeyColour(6));
    panel.Fill(50, 0, 100, 30, KeyColour(54));
    panel.Fill(0, 30, 100, 60, KeyColour(1));
    return panel;
}

void AddTestSkin(const std::string& name = "Test", bool withVariantKey = true) {
    Panel text = TextPanel();
    if (!withVariantKey) text.Fill(100, 60, 140, 80, 0xFFFFFF);
    ModeSwitchDevice::WriteFile("Zantro/Skins/" + name + "/Skin.ini",
                                "[General]\r\nTextColor=0\r\n[Default]\r\n57=10,62,100,18\r\n");
    ModeSwitchDevice::WriteFile("Zantro/Skins/" + name + "/Default.png", ModeImagePng(text));
    ModeSwitchDevice::WriteFile("Zantro/Skins/" + name + "/NumSmall.png", ModeImagePng(PadPanel()));
    ModeSwitchDevice::WriteFile("Zantro/Skins/" + name + "/Fx.png", ModeImagePng(PadPanel()));
}

void ExpectRect(const RECT& r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST(ModeSwitchSteps, TheTextModeTracesEveryStep) {
    ModeSwitchDevice device;
    AddTestSkin();
    KeyboardWindow& kw = device.State();
    kw.layout.currentMode = 4;
    ASSERT_EQ(SetMode(&kw, 0), TRUE);
    EXPECT_EQ(kw.layout.currentMode, 0);
    EXPECT_EQ(kw.layout.scale, 1);
    EXPECT_EQ(ModeSwitchDevice::Trace(),
              (std::vector<std::string>{"SetMode started", "Loading key map \\Zantro\\Languages\\US.map",
                                        "Filling key map US", "Loading mode image Default.png",
                                        "Attaching key mapping", "ClearStates", "RefreshKeyLabels",
                                        "SetMode succeeded"}));
    // The panel is as large as the SIP manager's client area: nothing resized.
    EXPECT_TRUE(device.callback.rects.empty());
    EXPECT_EQ(kw.layout.keyMap.keys[16].code, 'q');
}

TEST(ModeSwitchSteps, KeyRectanglesComeFromTheMapPanelUnlessSkinIniGivesThem) {
    ModeSwitchDevice device;
    AddTestSkin();
    KeyboardWindow& kw = device.State();
    ASSERT_EQ(SetMode(&kw, 0), TRUE);
    const KeyDefinition* keys = kw.layout.keyMap.keys;
    ExpectRect(keys[16].rect, -1, -1, 20, 20);
    EXPECT_EQ(keys[16].mapColour, 0u);
    ExpectRect(keys[18].rect, 39, -1, 60, 40);
    EXPECT_EQ(keys[18].mapColour, 0u);
    // 17's rectangle takes in a corner of 18: only its colour tells them apart.
    ExpectRect(keys[17].rect, 19, 19, 60, 60);
    EXPECT_EQ(keys[17].mapColour, 0x1103F0u);  // 0x00BBGGRR
    ExpectRect(keys[57].rect, 10, 62, 110, 80);  // as Skin.ini has it
    ExpectRect(keys[100].rect, 99, 59, 140, 80);
    EXPECT_EQ(ReadMapPixel(&kw, 45, 5, FALSE), 0x1207F0u);
    EXPECT_EQ(ReadMapPixel(&kw, 45, 80, FALSE), 0u);
    EXPECT_EQ(ReadMapPixel(&kw, 240, 5, FALSE), 0u);
    EXPECT_EQ(ReadMapPixel(&kw, -1, 5, FALSE), 0u);
    EXPECT_TRUE(IsRectangularKey(&kw, 16));
    EXPECT_FALSE(IsRectangularKey(&kw, 17));
}

TEST(ModeSwitchSteps, ADoubledScreenDoublesThePanelCentredOnTheSameBottom) {
    ModeSwitchDevice device("480x640");
    AddTestSkin();
    KeyboardWindow& kw = device.State();
    const LONG bottom = kw.imInfo.rcSipRect.bottom;
    ASSERT_EQ(SetMode(&kw, 0), TRUE);
    EXPECT_EQ(kw.layout.scale, 2);
    ASSERT_EQ(device.callback.rects.size(), 1u);
    ExpectRect(device.callback.rects[0], 0, bottom - 160, 480, bottom);
    RECT client{};
    GetClientRect(kw.window, &client);
    EXPECT_EQ(client.right, 480);
    EXPECT_EQ(client.bottom, 160);
    ExpectRect(kw.layout.keyMap.keys[16].rect, -2, -2, 40, 40);
    ExpectRect(kw.layout.keyMap.keys[57].rect, 10, 62, 110, 80);  // Skin.ini rectangles are not scaled
    EXPECT_EQ(ReadMapPixel(&kw, 90, 10, TRUE), 0x1207F0u);
    auto trace = ModeSwitchDevice::Trace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "New size: 480,160 (client rect:0,0,480,80)"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(),
                        "Setting rect:0," + std::to_string(bottom - 160) + ",480," + std::to_string(bottom)),
              trace.end());
}

TEST(ModeSwitchSteps, ANarrowerPadIsCentredAndTheTextPanelComesBack) {
    ModeSwitchDevice device;
    AddTestSkin();
    KeyboardWindow& kw = device.State();
    const LONG bottom = kw.imInfo.rcSipRect.bottom;
    ASSERT_EQ(SetMode(&kw, 3), TRUE);
    EXPECT_EQ(kw.layout.keyMap.keys[6].code, '7');
    ExpectRect(kw.layout.keyMap.keys[54].rect, 49, -1, 100, 30);
    ASSERT_EQ(device.callback.rects.size(), 1u);
    ExpectRect(device.callback.rects[0], 20, bottom - 60, 220, bottom);
    ASSERT_EQ(SetMode(&kw, 5), TRUE);
    EXPECT_EQ(kw.layout.keyMap.keys[6].code, 0x10205);
    ASSERT_EQ(SetMode(&kw, 0), TRUE);
    ASSERT_GE(device.callback.rects.size(), 2u);
    ExpectRect(device.callback.rects.back(), 0, bottom - 80, 240, bottom);
}

TEST(ModeSwitchSteps, LetterVariantsNeedTheVariantKeysRectangle) {
    ModeSwitchDevice device;
    AddTestSkin("Test");
    AddTestSkin("NoVariants", false);
    // A German map of five variant layers, è the first.
    std::filesystem::copy_file(ZKBD_SOURCE_DIR "/tests/fixtures/keymaps/handmade_de.map",
                               ModeSwitchDevice::Host("Zantro/Languages/DE.map"),
                               std::filesystem::copy_options::overwrite_existing);
    KeyboardWindow& kw = device.State(u"Test", u"DE");
    ASSERT_EQ(SetMode(&kw, 0), TRUE);
    ASSERT_NE(kw.layout.variantTable, nullptr);
    EXPECT_EQ(kw.layout.variantCount, 5);
    EXPECT_EQ(kw.layout.variantTable['e' - 'a'][2], 0xE8);
    lstrcpynW(kw.settings.skinName, u"NoVariants", kSkinNameChars);
    ReleaseModeImages(&kw, nullptr);
    ASSERT_EQ(SetMode(&kw, 0), TRUE);
    EXPECT_EQ(kw.layout.variantTable, nullptr);
    EXPECT_EQ(kw.layout.variantCount, 5);  // kept when no table is built
}

TEST(ModeSwitchSteps, ASwitchRightAfterCalculatorTextWaits) {
    ModeSwitchDevice device;
    AddTestSkin();
    KeyboardWindow& kw = device.State();
    Sleep(1000);
    DWORD before = GetTickCount();
    ASSERT_EQ(SetMode(&kw, 0), TRUE);
    EXPECT_EQ(GetTickCount() - before, 0u);  // the calculator typed nothing
    kw.calculator.lastTypedTick = GetTickCount() - 499;
    before = GetTickCount();
    ASSERT_EQ(SetMode(&kw, 0), TRUE);
    EXPECT_EQ(GetTickCount() - before, 250u);
    kw.calculator.lastTypedTick = GetTickCount() - 500;
    before = GetTickCount();
    ASSERT_EQ(SetMode(&kw, 0), TRUE);
    EXPECT_EQ(GetTickCount() - before, 0u);
}

}  // namespace

namespace {

// Skin.ini rectangles reaching to the ends of the int range: the panel scan
// still ends (it skips to a key's right edge), and no edge wraps around.
TEST(ModeSwitchSteps, SkinIniRectanglesAtTheEndsOfTheIntRange) {
    ModeSwitchDevice device;
    ModeSwitchDevice::WriteFile("Zantro/Skins/Test/Skin.ini",
                                "[Default]\r\n16=0,0,2147483647,20\r\n18=2147483000,-2147483000,2147483000,"
                                "-2147483000\r\n");
    ModeSwitchDevice::WriteFile("Zantro/Skins/Test/Default.png", ModeImagePng(TextPanel()));
    KeyboardWindow& kw = device.State();
    ASSERT_EQ(SetMode(&kw, 0), TRUE);
    const KeyDefinition* keys = kw.layout.keyMap.keys;
    EXPECT_GT(keys[16].rect.right, 1000000);
    EXPECT_GE(keys[18].rect.right, keys[18].rect.left);
    EXPECT_LE(keys[18].rect.bottom, keys[18].rect.top);
    EXPECT_GT(keys[18].rect.right, 1000000);
    EXPECT_LT(keys[18].rect.bottom, -1000000);
    // Keys right of key 16 on its rows are skipped; those below it are found.
    ExpectRect(keys[17].rect, 19, 19, 60, 60);
}

}  // namespace

namespace {

// On a doubled screen the text panel keeps its scale after a narrower pad
// shrank the SIP manager's window.
TEST(ModeSwitchSteps, TheDoubledTextPanelComesBackDoubledAfterANarrowerPad) {
    ModeSwitchDevice device("480x640");
    AddTestSkin();
    KeyboardWindow& kw = device.State();
    const LONG bottom = kw.imInfo.rcSipRect.bottom;
    ASSERT_EQ(SetMode(&kw, 0), TRUE);
    EXPECT_EQ(kw.layout.scale, 2);
    ASSERT_EQ(SetMode(&kw, 3), TRUE);
    EXPECT_EQ(kw.layout.scale, 2);
    ExpectRect(device.callback.rects.back(), 40, bottom - 120, 440, bottom);
    ASSERT_EQ(SetMode(&kw, 0), TRUE);
    EXPECT_EQ(kw.layout.scale, 2);
    ExpectRect(device.callback.rects.back(), 0, bottom - 160, 480, bottom);
}

}  // namespace
