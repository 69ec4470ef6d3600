// Hiding keeps only the text image; showing returns to the text mode.
#include <gtest/gtest.h>

#include "keyboard/host/control_messages.h"
#include "keyboard/resources/apply_settings.h"
#include "keyboard/resources/mode_switch.h"
#include "keyboard_fixture.h"

using keyboard_testing::KeyboardFixture;

namespace {

TEST(Hiding, InANumericModeDropsItsImageAndShowingReturnsToText) {
    KeyboardFixture device;
    device.Install();
    // Install has to come first: it makes the Zantro folder into which the skins are copied.
    if (!device.AddBuiltSkins()) GTEST_SKIP() << "the build has no skins";
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    ASSERT_NE(kw.skin.textImage, nullptr);
    ASSERT_TRUE(SetMode(&kw, 3));
    ASSERT_NE(kw.skin.numericImage, nullptr);
    EXPECT_EQ(kw.modeImage, kw.skin.numericImage);

    // modeImage is the same handle as numericImage, so dropping the numeric image must clear
    // modeImage and its info as well, or they would refer to a deleted bitmap.
    HandleControlMessage(&kw, KBD_HIDING, 0);
    EXPECT_EQ(kw.skin.numericImage, nullptr);
    EXPECT_NE(kw.skin.textImage, nullptr);
    EXPECT_EQ(kw.modeImage, nullptr);
    EXPECT_EQ(kw.modeImageInfo, nullptr);
    EXPECT_NE(kw.previewWindow, nullptr);  // kept with the text image

    // The mode was still a numeric one when the keyboard was hidden; showing must go to 0 and use
    // the text image that was kept.
    HandleControlMessage(&kw, KBD_SHOWING, 0);
    EXPECT_EQ(kw.currentMode, 0);
    EXPECT_EQ(kw.modeImage, kw.skin.textImage);
}

TEST(Hiding, InTheTextModeKeepsItsImage) {
    KeyboardFixture device;
    device.Install();
    if (!device.AddBuiltSkins()) GTEST_SKIP() << "the build has no skins";
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    // The handle is remembered to check that neither message puts another image in its place.
    HBITMAP text = kw.modeImage;
    ASSERT_NE(text, nullptr);
    HandleControlMessage(&kw, KBD_HIDING, 0);
    EXPECT_EQ(kw.modeImage, text);
    HandleControlMessage(&kw, KBD_SHOWING, 0);
    EXPECT_EQ(kw.modeImage, text);
}

TEST(Hiding, WithoutATextImageDropsThePreviewToo) {
    KeyboardFixture device;
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);  // no skin: no image at all
    // The preview exists even without a skin, so its absence after hiding is the work of
    // KBD_HIDING.
    ASSERT_NE(kw.previewWindow, nullptr);
    HandleControlMessage(&kw, KBD_HIDING, 0);
    EXPECT_EQ(kw.previewWindow, nullptr);
}

TEST(ModeSwitch, AModeOtherThanTheTextModeAndThePadsIsRefused) {
    KeyboardFixture device;
    device.Install();
    if (!device.AddBuiltSkins()) GTEST_SKIP() << "the build has no skins";
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    HBITMAP text = kw.modeImage;
    // Mode 1 is a text mode but not the current one, which is 0, and 9 is refused likewise. Both
    // must leave the image and the mode as they were.
    EXPECT_FALSE(SetMode(&kw, 1));  // Large while the text mode is Default
    EXPECT_FALSE(SetMode(&kw, 9));
    EXPECT_EQ(kw.modeImage, text);
    EXPECT_EQ(kw.currentMode, 0);
    EXPECT_TRUE(kw.modeErrorReported);
}

}  // namespace
