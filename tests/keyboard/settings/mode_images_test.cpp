// Which mode images the keyboard keeps: hiding keeps only the text image,
// showing returns to the text mode, a turned screen reloads them.
#include <gtest/gtest.h>

#include <utility>

#include "keyboard/host/control_messages.h"
#include "keyboard/host/rotation.h"
#include "keyboard/layout/apply_settings.h"
#include "keyboard/layout/mode_switch.h"
#include "keyboard_fixture.h"

using keyboard_testing::KeyboardFixture;

namespace {

TEST(Hiding, InANumericModeDropsItsImageAndShowingReturnsToText) {
    KeyboardFixture device;
    device.Install();
    if (!device.AddBuiltSkins()) GTEST_SKIP() << "the build has no skins";
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    ASSERT_NE(kw.skin.textImage, nullptr);
    ASSERT_TRUE(SetMode(&kw, 3));
    ASSERT_NE(kw.skin.numericImage, nullptr);
    EXPECT_EQ(kw.modeImage, kw.skin.numericImage);

    HandleControlMessage(&kw, KBD_HIDING, 0);
    EXPECT_EQ(kw.skin.numericImage, nullptr);
    EXPECT_NE(kw.skin.textImage, nullptr);
    EXPECT_EQ(kw.modeImage, nullptr);
    EXPECT_EQ(kw.modeImageInfo, nullptr);
    EXPECT_NE(kw.previewWindow, nullptr);  // kept with the text image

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
    EXPECT_FALSE(SetMode(&kw, 1));  // Large while the text mode is Default
    EXPECT_FALSE(SetMode(&kw, 9));
    EXPECT_EQ(kw.modeImage, text);
    EXPECT_EQ(kw.currentMode, 0);
    // In the keyboard's quiet first seconds the report waits.
    EXPECT_EQ(kw.pendingReport, 2004);
    EXPECT_FALSE(kw.modeErrorReported);
}

}  // namespace

namespace {

TEST(Rotation, ATurnedScreenReloadsTheSkinAndKeepsThePreview) {
    KeyboardFixture device;
    device.Install();
    if (!device.AddBuiltSkins()) GTEST_SKIP() << "the build has no skins";
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    ASSERT_FALSE(kw.skin.landscape);
    ASSERT_NE(kw.previewWindow, nullptr);
    HWND previewBefore = kw.previewWindow;

    auto profile = platform::Device::Current().profile();
    std::swap(profile.screenWidth, profile.screenHeight);
    platform::Device::Current().SetProfile(profile);
    HandleRotation(&kw);
    EXPECT_TRUE(kw.skin.landscape);
    EXPECT_NE(kw.modeImage, nullptr);
    EXPECT_EQ(kw.currentMode, 0);
    EXPECT_NE(kw.previewWindow, nullptr);
    EXPECT_FALSE(IsWindow(previewBefore));  // made again for the new orientation

    // Turning to where it already is changes nothing.
    HBITMAP image = kw.modeImage;
    HandleRotation(&kw);
    EXPECT_EQ(kw.modeImage, image);
}

}  // namespace
