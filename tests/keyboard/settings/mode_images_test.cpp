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

// Both images are loaded by the time of the hiding message, so the test can tell the one that is
// dropped from the one that is kept. Install and AddBuiltSkins come before ApplySettings, because
// without a skin it loads no image at all.
TEST(Hiding, InANumericModeDropsItsImageAndShowingReturnsToText) {
    KeyboardFixture device;
    device.Install();
    if (!device.AddBuiltSkins()) GTEST_SKIP() << "the build has no skins";
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    ASSERT_NE(kw.layout.skin.textImage, nullptr);
    // Entering mode 3 loads the numeric image beside the text image, which stays loaded, and
    // points the view at it.
    ASSERT_TRUE(SetMode(&kw, 3));
    ASSERT_NE(kw.layout.skin.numericImage, nullptr);
    EXPECT_EQ(kw.view.modeImage, kw.layout.skin.numericImage);

    HandleControlMessage(&kw, KBD_HIDING, 0);
    EXPECT_EQ(kw.layout.skin.numericImage, nullptr);
    EXPECT_NE(kw.layout.skin.textImage, nullptr);
    // The view holds the same handle as the skin, so it has to let go when the skin drops the
    // image, or it would go on naming a bitmap that is gone.
    EXPECT_EQ(kw.view.modeImage, nullptr);
    EXPECT_EQ(kw.view.modeImageInfo, nullptr);
    EXPECT_NE(kw.view.previewWindow, nullptr);  // kept with the text image

    HandleControlMessage(&kw, KBD_SHOWING, 0);
    // Showing does not bring mode 3 back: the mode is 0 again and the view shares the text image's
    // handle.
    EXPECT_EQ(kw.layout.currentMode, 0);
    EXPECT_EQ(kw.view.modeImage, kw.layout.skin.textImage);
}

TEST(Hiding, InTheTextModeKeepsItsImage) {
    KeyboardFixture device;
    device.Install();
    if (!device.AddBuiltSkins()) GTEST_SKIP() << "the build has no skins";
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    // The handle itself is compared later, not just its presence, so dropping the image and
    // leaving the view empty or on another bitmap would be noticed.
    HBITMAP text = kw.view.modeImage;
    ASSERT_NE(text, nullptr);
    HandleControlMessage(&kw, KBD_HIDING, 0);
    EXPECT_EQ(kw.view.modeImage, text);
    HandleControlMessage(&kw, KBD_SHOWING, 0);
    EXPECT_EQ(kw.view.modeImage, text);
}

TEST(Hiding, WithoutATextImageDropsThePreviewToo) {
    KeyboardFixture device;
    // Install and AddBuiltSkins are left out on purpose. ApplySettings still makes the preview
    // window, but with no text image to keep it for, hiding destroys it.
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);  // no skin: no image at all
    ASSERT_NE(kw.view.previewWindow, nullptr);
    HandleControlMessage(&kw, KBD_HIDING, 0);
    EXPECT_EQ(kw.view.previewWindow, nullptr);
}

TEST(ModeSwitch, AModeOtherThanTheTextModeAndThePadsIsRefused) {
    KeyboardFixture device;
    device.Install();
    if (!device.AddBuiltSkins()) GTEST_SKIP() << "the build has no skins";
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    // Taken before the refused calls, so a refusal that still swapped or cleared the image would
    // show.
    HBITMAP text = kw.view.modeImage;
    EXPECT_FALSE(SetMode(&kw, 1));  // Large while the text mode is Default
    EXPECT_FALSE(SetMode(&kw, 9));
    EXPECT_EQ(kw.view.modeImage, text);
    EXPECT_EQ(kw.layout.currentMode, 0);
    // In the keyboard's quiet first seconds the report waits.
    EXPECT_EQ(kw.layout.pendingReport, 2004);
    // A waiting report does not count as made, so the flag is still false after both refusals.
    EXPECT_FALSE(kw.layout.modeErrorReported);
}

}  // namespace

namespace {

TEST(Rotation, ATurnedScreenReloadsTheSkinAndKeepsThePreview) {
    KeyboardFixture device;
    device.Install();
    if (!device.AddBuiltSkins()) GTEST_SKIP() << "the build has no skins";
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    ASSERT_FALSE(kw.layout.skin.landscape);
    ASSERT_NE(kw.view.previewWindow, nullptr);
    HWND previewBefore = kw.view.previewWindow;

    // The profile is a copy, so swapping the sides has no effect until SetProfile. That must come
    // before HandleRotation, which is passed no orientation and has to take the new one from the
    // device.
    auto profile = platform::Device::Current().profile();
    std::swap(profile.screenWidth, profile.screenHeight);
    platform::Device::Current().SetProfile(profile);
    HandleRotation(&kw);
    EXPECT_TRUE(kw.layout.skin.landscape);
    EXPECT_NE(kw.view.modeImage, nullptr);
    EXPECT_EQ(kw.layout.currentMode, 0);
    EXPECT_NE(kw.view.previewWindow, nullptr);
    EXPECT_FALSE(IsWindow(previewBefore));  // made again for the new orientation

    // Turning to where it already is changes nothing.
    HBITMAP image = kw.view.modeImage;
    // The orientation already matches, so the skin is not loaded again and the view keeps the same
    // handle.
    HandleRotation(&kw);
    EXPECT_EQ(kw.view.modeImage, image);
}

}  // namespace
