// zkbd-tool render on the skins of the build: the picture it writes, the
// preview it places, and the errors it names.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/gdi/png_io.h"
#include "platform/display/screen.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_device.h"

using testing_support::RunTool;

namespace {

// Runs zkbd-tool render and checks both what it prints and the PNG it writes, read back with
// ReadPng. The error test needs no built skin; the others compile only when ZKBD_BUILT_DATA_DIR is
// defined and use the skins below it. With --pressed the picture is the keyboard window, with
// --preview it is the whole screen. The corner test joins the two: it reads both positions from
// the printed text and compares the pictures in screen coordinates.
TEST(RenderTool, ErrorsNameTheFileAndTheReason) {
    testing_support::TempDevice scratch;
    const std::string out = (scratch.root() / "k.png").string();
    auto missing = RunTool({"render", "/nonexistent/Skin", "--out", out});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("/nonexistent/Skin: does not exist"), std::string::npos) << missing.err;
    // Two faults at once, a skin that does not exist and no output file: the message has to
    // mention --out.
    auto noOut = RunTool({"render", "/nonexistent/Skin"});
    EXPECT_EQ(noOut.status, 1);
    EXPECT_NE(noOut.err.find("--out"), std::string::npos) << noOut.err;
    auto badMode = RunTool({"render", "x", "--out", out, "--mode", "Huge"});
    EXPECT_EQ(badMode.status, 1);
    EXPECT_NE(badMode.err.find("Huge: not a mode"), std::string::npos) << badMode.err;
}

#ifdef ZKBD_BUILT_DATA_DIR

const std::string kSkins = ZKBD_BUILT_DATA_DIR "/skins";

TEST(RenderTool, WritesTheKeyboardWindowWithThePressedKey) {
    testing_support::TempDevice scratch;
    const auto plain = scratch.root() / "plain.png";
    const auto pressed = scratch.root() / "pressed.png";
    auto a = RunTool({"render", kSkins + "/iSkin.zpk", "--out", plain.string()});
    auto b = RunTool({"render", kSkins + "/iSkin.zpk", "--out", pressed.string(), "--pressed", "g"});
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    // The tool turns the key name g into key number 33 and reports the number.
    EXPECT_NE(b.out.find("pressed key 33"), std::string::npos) << b.out;
    auto one = platform::ReadPng(plain);
    auto two = platform::ReadPng(pressed);
    // ReadPng gives an empty result when it fails, so this must stop the test before the pictures
    // are dereferenced.
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->width, 240);
    EXPECT_EQ(one->height, 120);
    // Pictures of different widths would make the pixel comparison below pass without any pressed
    // key being drawn.
    EXPECT_EQ(two->width, one->width);
    EXPECT_NE(one->pixels, two->pixels);
    // Reusing the path of the plain picture does no harm, as both pictures are already in memory.
    auto unknown = RunTool({"render", kSkins + "/iSkin.zpk", "--out", plain.string(), "--pressed", "Hyper"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("Hyper: no such key"), std::string::npos) << unknown.err;
}

TEST(RenderTool, PreviewWritesTheScreenAndSaysWhereThePopupIs) {
    testing_support::TempDevice scratch;
    const auto screen = scratch.root() / "screen.png";
    auto caps = RunTool({"render", kSkins + "/Classic", "--device", "480x640", "--out", screen.string(), "--preview",
                         "Caps"});
    ASSERT_EQ(caps.status, 0) << caps.err;
    EXPECT_NE(caps.out.find("preview "), std::string::npos) << caps.out;
    // "preview not shown" also contains "preview ", so the check above alone would accept a popup
    // that is not there.
    EXPECT_EQ(caps.out.find("preview not shown"), std::string::npos) << caps.out;
    auto picture = platform::ReadPng(screen);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 480);
    EXPECT_EQ(picture->height, 640);
    auto shift = RunTool({"render", kSkins + "/Classic", "--out", screen.string(), "--preview", "Shift"});
    // A key without a popup is no error: the status stays 0 and only the text tells.
    ASSERT_EQ(shift.status, 0) << shift.err;
    EXPECT_NE(shift.out.find("preview not shown"), std::string::npos) << shift.out;
}

// The popup's rounded corners are the picture's transparent colour: they
// show the keyboard under them (or what lies above it), never a white square.
TEST(RenderTool, ThePreviewsCornersShowTheKeyboardUnderThem) {
    testing_support::TempDevice scratch;
    const auto screenPath = scratch.root() / "screen.png";
    const auto keyboardPath = scratch.root() / "keyboard.png";
    for (const char* skin : {"/iSkin.zpk", "/Classic"})
        for (const char* screenSize : {"240x320", "480x640"})
            for (const char* key : {"g", "q"}) {
                // Both runs take the same skin, screen and key, because the picture with the
                // pressed key is what must show through at the popup's corners.
                const std::string what = std::string(skin) + " " + screenSize + " " + key;
                auto shown = RunTool({"render", kSkins + skin, "--device", screenSize, "--out", screenPath.string(),
                                      "--preview", key});
                auto pressed = RunTool({"render", kSkins + skin, "--device", screenSize, "--out",
                                        keyboardPath.string(), "--pressed", key});
                ASSERT_EQ(shown.status, 0) << shown.err;
                ASSERT_EQ(pressed.status, 0) << pressed.err;
                int kw = 0, kh = 0, kx = 0, ky = 0, pw = 0, ph = 0, px = 0, py = 0;
                // sscanf returns how many numbers it converted, so 4 means that size and position
                // were both read in full.
                ASSERT_EQ(std::sscanf(shown.out.c_str() + shown.out.find("window "), "window %dx%d at %d,%d", &kw, &kh,
                                      &kx, &ky), 4) << shown.out;
                ASSERT_EQ(std::sscanf(shown.out.c_str() + shown.out.find("preview "), "preview %dx%d at %d,%d", &pw,
                                      &ph, &px, &py), 4) << shown.out;
                auto screen = platform::ReadPng(screenPath);
                auto keyboard = platform::ReadPng(keyboardPath);
                ASSERT_TRUE(screen && keyboard);
                const platform::Surface& under = *keyboard;
                // Each corner pixel and its neighbours along both edges.
                for (int side : {0, 1})
                    for (int end : {0, 1})
                        for (POINT step : {POINT{0, 0}, POINT{1, 0}, POINT{0, 1}}) {
                            // Steps go inwards from either edge: with px 100, pw 40 and step.x 1,
                            // the right side gives 138, one pixel in from the last column 139.
                            const int x = side ? px + pw - 1 - step.x : px + step.x;
                            const int y = end ? py + ph - 1 - step.y : py + step.y;
                            // The far edges are exclusive: column kx + kw is the first one beyond
                            // the keyboard.
                            const bool onKeyboard = x >= kx && x < kx + kw && y >= ky && y < ky + kh;
                            // The keyboard picture starts at its own 0,0, so the window's position
                            // is subtracted; a popup corner above the window must show the desktop
                            // colour instead.
                            const std::uint32_t expected = onKeyboard ? under.Row(y - ky)[x - kx] : platform::kDesktopColour;
                            EXPECT_EQ(screen->Row(y)[x], expected) << what << " at " << x << "," << y;
                            // Fails even if the expected pixel is itself white, so a white spot in
                            // a skin cannot hide a white corner.
                            EXPECT_NE(screen->Row(y)[x], 0x00FFFFFFu) << what << " at " << x << "," << y;
                        }
            }
}

#endif

}  // namespace
