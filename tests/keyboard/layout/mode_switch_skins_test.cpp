// Our skins and languages: every mode on portrait, doubled and landscape
// screens, with each key's rectangle inside the panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyboard/layout/mode_switch.h"
#include "keyboard/render/painting.h"
#include "keyboard/files/skin_files.h"
#include "keyboard/state/sip_geometry.h"
#include "platform/base/utf.h"
#include "tests/keyboard/layout/mode_switch_fixture.h"

namespace {

using mode_switch_testing::ModeSwitchDevice;

struct ScreenCase {
    const char* profile;
    int iSkinScale;    // iSkinVGA takes over on large screens
    int classicScale;  // Classic has no high-resolution images
};

// A key of each mode that our layouts always place.
const std::vector<int> kModeKeys[] = {
    {16, 25, 29, 37, 42, 48, 57, 14, 1, 100},  // Default
    {16, 25, 29, 37, 42, 48, 57, 14, 1, 100},  // Large
    {1, 11, 21, 29, 30, 64},                   // Calc
    {6, 7, 8, 30, 43, 12, 47, 54, 1},          // NumSmall
    {6, 7, 8, 30, 43, 12, 47, 54, 1},          // NumLarge
    {2, 12, 1},                                // Fx
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.profile; }

class ModeSwitchSkins : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ModeSwitchSkins, SwitchThroughAllSixModes) {
    ModeSwitchDevice device(GetParam().profile);
    ASSERT_TRUE(ModeSwitchDevice::AddBuiltSkins()) << "the build has no skins";
    ListSkins(nullptr);  // the VGA skins take over where the screen asks for it
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    for (const char16_t* skin : {u"iSkin", u"Classic"}) {
        SCOPED_TRACE(platform::ToUtf8(skin));
        const int scale = skin[0] == u'i' ? GetParam().iSkinScale : GetParam().classicScale;
        KeyboardWindow& kw = device.State(skin, u"FR");
        ReleaseModeImages(&kw, nullptr);
        for (int mode = 0; mode <= 5; ++mode) {
            SCOPED_TRACE(mode);
            kw.settings.textMode = mode == 1 ? 1 : 0;
            ASSERT_EQ(SetMode(&kw, mode), TRUE);
            EXPECT_EQ(kw.layout.currentMode, mode);
            EXPECT_EQ(kw.layout.scale, scale);
            const int panelWidth = CurrentPanelWidth(&kw);
            EXPECT_EQ(kw.layout.scale * panelWidth, screenWidth);
            const int width = kw.layout.scale * panelWidth;
            const int height = kw.layout.scale * kw.view.modeImageInfo->bmHeight;
            RECT client{};
            GetClientRect(kw.window, &client);
            EXPECT_EQ(client.right, width);
            EXPECT_EQ(client.bottom, height);
            for (int key : kModeKeys[mode]) {
                const RECT& r = kw.layout.keyMap.keys[key].rect;
                EXPECT_GT(r.right - r.left, 4 * kw.layout.scale) << "key " << key;
                EXPECT_GT(r.bottom - r.top, 4 * kw.layout.scale) << "key " << key;
                EXPECT_GE(r.left, -kw.layout.scale) << "key " << key;
                EXPECT_GE(r.top, -kw.layout.scale) << "key " << key;
                EXPECT_LE(r.right, width + kw.layout.scale) << "key " << key;
                EXPECT_LE(r.bottom, height + kw.layout.scale) << "key " << key;
                // The middle of the rectangle is the key's own colour.
                const DWORD c = ReadMapPixel(&kw, (r.left + r.right) / 2, (r.top + r.bottom) / 2, TRUE);
                EXPECT_EQ(static_cast<int>(c >> 16), key) << "key " << key;
            }
        }
        // Text keys sit in rows: Q to P left to right, A below Q.
        kw.settings.textMode = 0;
        ASSERT_EQ(SetMode(&kw, 0), TRUE);
        const KeyDefinition* keys = kw.layout.keyMap.keys;
        for (int key = 17; key <= 25; ++key) EXPECT_GT(keys[key].rect.left, keys[key - 1].rect.left) << key;
        EXPECT_GT(keys[29].rect.top, keys[16].rect.top);
        EXPECT_GT(keys[57].rect.top, keys[42].rect.top);
        EXPECT_NE(kw.layout.variantTable, nullptr);
        EXPECT_EQ(kw.layout.variantCount, 9);  // French: ä æ à ... ě, as the layout's AltGr and accents make them
    }
}

INSTANTIATE_TEST_SUITE_P(OurSkins, ModeSwitchSkins,
                         ::testing::Values(ScreenCase{"240x320", 1, 1}, ScreenCase{"480x640", 1, 2},
                                           ScreenCase{"320x240", 1, 1}),
                         [](const auto& test) { return std::string("Screen") + test.param.profile; });

}  // namespace
