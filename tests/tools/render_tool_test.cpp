// zkbd-tool render on the skins of the build: the picture it writes, the
// preview it places, and the errors it names.
#include <gtest/gtest.h>

#include "platform/gdi/png_io.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_device.h"

using testing_support::RunTool;

namespace {

// Runs zkbd-tool render and checks its exit status, its messages and the PNG files it writes. The
// error test works without built skins, while the other two compile only when ZKBD_BUILT_DATA_DIR
// is defined. One compares a plain keyboard picture with one that has a key pressed; the other
// asks for a popup preview and reads from the output whether it was shown.
TEST(RenderTool, ErrorsNameTheFileAndTheReason) {
    testing_support::TempDevice scratch;
    const std::string out = (scratch.root() / "k.png").string();
    auto missing = RunTool({"render", "/nonexistent/Skin", "--out", out});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("/nonexistent/Skin: does not exist"), std::string::npos) << missing.err;
    // The skin does not exist either, yet the message has to mention --out.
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
    // The two runs differ only in the output path and --pressed, so a difference in pixels comes
    // from the pressed key.
    auto a = RunTool({"render", kSkins + "/iSkin.zpk", "--out", plain.string()});
    auto b = RunTool({"render", kSkins + "/iSkin.zpk", "--out", pressed.string(), "--pressed", "g"});
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_NE(b.out.find("pressed key 33"), std::string::npos) << b.out;
    auto one = platform::ReadPng(plain);
    auto two = platform::ReadPng(pressed);
    // Either result is empty if its file could not be read, and the lines below dereference both.
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->width, 240);
    EXPECT_EQ(one->height, 120);
    EXPECT_EQ(two->width, one->width);
    EXPECT_NE(one->pixels, two->pixels);
    // The plain picture was read before this run names its path again, so the comparison is not
    // affected.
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
    // Needed beside the check above, since "preview not shown" contains "preview " too.
    EXPECT_EQ(caps.out.find("preview not shown"), std::string::npos) << caps.out;
    auto picture = platform::ReadPng(screen);
    ASSERT_TRUE(picture);
    // A preview is drawn on the whole 480x640 screen, not on the keyboard window alone.
    EXPECT_EQ(picture->width, 480);
    EXPECT_EQ(picture->height, 640);
    auto shift = RunTool({"render", kSkins + "/Classic", "--out", screen.string(), "--preview", "Shift"});
    // Shift has no popup, which is reported in the text and not as a failure.
    ASSERT_EQ(shift.status, 0) << shift.err;
    EXPECT_NE(shift.out.find("preview not shown"), std::string::npos) << shift.out;
}

#endif

}  // namespace
