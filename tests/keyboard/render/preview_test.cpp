// The key preview popup: which keys show it, where it shows, and what it
// shows for a key without a text label.
#include <gtest/gtest.h>

#include "keyboard/state/keyboard_window.h"
#include "keyboard/render/key_label.h"
#include "keyboard/render/key_preview.h"
#include "platform/display/screen.h"
#include "render_fixture.h"
#include "tests/keyboard/files/skin_fixture.h"

using namespace render_testing;

namespace {

// Each test starts from a device of its own whose skin holds a zoom picture. Tests then create the
// popup, either through Ready or by calling CreatePreview after changing a setting it should find.
class Preview : public ::testing::Test {
protected:
    void SetUp() override {
        // The picture has to be on the device before CreatePreview runs, as the popup takes its 40
        // x 50 size from it. Its single flat colour lets a test count label pixels as whatever
        // differs from 0xF0F0F0.
        RenderDevice::WriteFile("Zantro/Skins/Test/KeyZoom.png", skin_testing::SkinDevice::Png(40, 50, 0xF0F0F0));
    }
    KeyboardWindow& Ready(int mode = kModeDefault, const char16_t* language = u"US") {
        KeyboardWindow& kw = device.Painted(mode, language);
        EXPECT_TRUE(CreatePreview(&kw));
        return kw;
    }
    // Hides the popup first, so that one left visible by the previous key cannot pass for a new
    // one. The pen goes to the middle of the key: an area of 0..30 by 0..20 gives 15, 10.
    static bool ShownFor(KeyboardWindow& kw, int key) {
        ShowWindow(kw.view.previewWindow, SW_HIDE);
        kw.pen.pressedKey = key;
        const RECT& r = kw.layout.keyMap.keys[key].rect;
        kw.pen.penDownX = (r.left + r.right) / 2;
        kw.pen.penDownY = (r.top + r.bottom) / 2;
        ShowPreview(&kw);
        return IsWindowVisible(kw.view.previewWindow);
    }
    static RECT Placed(KeyboardWindow& kw) {
        RECT r{};
        GetWindowRect(kw.view.previewWindow, &r);
        return r;
    }

    RenderDevice device;
};

TEST_F(Preview, ShiftAccentModeAndFxKeysShowNoneAndCapsShowsItsName) {
    KeyboardWindow& kw = Ready(kModeDefault, u"DE");
    EXPECT_EQ(kw.view.zoomWidth, 40);
    EXPECT_EQ(kw.view.zoomHeight, 50);
    EXPECT_FALSE(ShownFor(kw, 41));  // Shift
    EXPECT_FALSE(ShownFor(kw, 13));  // the acute accent key of the German map
    EXPECT_FALSE(ShownFor(kw, 1));   // 123
    EXPECT_TRUE(ShownFor(kw, 16));
    EXPECT_TRUE(ShownFor(kw, 28));
    WCHAR label[kKeyLabelChars];
    ASSERT_TRUE(GetKeyLabel(&kw, 28, label, kKeyLabelChars));
    EXPECT_EQ(std::u16string(label), u"Caps");
    // The popup paints the picture with the label on it.
    platform::RunMessagesUntilIdle();
    const platform::Surface shown = platform::CaptureWindow(kw.view.previewWindow);
    // More than 20 pixels in another colour than the picture's means that text was really drawn,
    // not just the background.
    EXPECT_GT(CountOther(shown, {0, 0, 40, 50}, 0xF0F0F0), 20);
}

TEST_F(Preview, FxTextKeysShowNone) {
    KeyboardWindow& kw = Ready(kModeFx);
    EXPECT_FALSE(ShownFor(kw, 2));
    EXPECT_FALSE(ShownFor(kw, 1));
}

TEST_F(Preview, MiddlePositionIsCentredOnTheScreenDirectlyAboveTheKeyboard) {
    KeyboardWindow& kw = device.Painted();
    // Set before the popup is created, which is why this test does not use Ready.
    kw.settings.previewMiddle = TRUE;
    ASSERT_TRUE(CreatePreview(&kw));
    RECT parent{};
    GetWindowRect(kw.parentWindow, &parent);
    ASSERT_TRUE(ShownFor(kw, 16));
    const RECT first = Placed(kw);
    EXPECT_EQ(first.left, (240 - 40) / 2);
    // 80 is the panel's unscaled height, so this is the upper edge of a keyboard that ends at its
    // parent's bottom.
    EXPECT_EQ(first.bottom, parent.bottom - 80 * kw.layout.scale);
    EXPECT_EQ(first.bottom - first.top, 50);
    ASSERT_TRUE(ShownFor(kw, 29));
    const RECT second = Placed(kw);
    // Key 29 lies in another row and column than key 16, so an equal position shows that the pen
    // has no influence here.
    EXPECT_EQ(second.left, first.left);
    EXPECT_EQ(second.top, first.top);
}

TEST_F(Preview, FollowsThePenAndNearTheLeftEdgeLiesPartlyOffTheScreen) {
    KeyboardWindow& kw = Ready();
    // Set by hand because ShownFor would press the middle of the key, too far from the edge for
    // the popup to leave the screen.
    kw.pen.pressedKey = 16;
    kw.pen.penDownX = 4;
    kw.pen.penDownY = 10;
    ShowPreview(&kw);
    POINT pen = {4, 10};
    ClientToScreen(kw.window, &pen);
    const RECT r = Placed(kw);
    // Half the popup's width of 40 is 20. With the keyboard at the screen's left edge this gives 4
    // - 20 = -16, and the popup is not pushed back into view.
    EXPECT_EQ(r.left, pen.x - 20);
    EXPECT_LT(r.left, 0);
    EXPECT_EQ(r.bottom, pen.y);
    EXPECT_EQ(r.right - r.left, 40);
}

}  // namespace
