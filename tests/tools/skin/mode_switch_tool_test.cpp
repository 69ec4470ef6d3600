// zkbd-tool skin keys, run as a program on the skins of the build.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/support/run_tool.h"

namespace {

using testing_support::RunTool;
using testing_support::ToolRun;

// Runs zkbd-tool skin keys on built skins and checks the key table it prints. The first test
// compares the heading, sample rows and the number of lines; the second runs a list of failing
// calls that share one status and one message prefix. The skins are looked up relative to the test
// folder, so the build must have put its data beside it.
const std::string kSkins = std::string(ZKBD_TEST_BIN_DIR) + "/../data/skins";

TEST(ModeSwitchTool, ListsEveryKeyOfAModeOnAScreen) {
    ASSERT_TRUE(std::filesystem::exists(kSkins + "/iSkin.zpk")) << "the build has no skins";
    ToolRun run = RunTool({"skin", "keys", kSkins + "/iSkin.zpk", "Default", "--device", "480x640", "--lang", "DE"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Scale 2 doubles the 240x120 panel to the 480x240 window, and the rows below give window
    // pixels.
    EXPECT_EQ(run.out.rfind("skin iSkin, mode Default, screen 480x640, scale 2, panel 240x120, window 480x240\n"
                            "key  left   top  right  bottom  mapColour  code     shifted\n",
                            0),
              0u)
        << run.out;
    // German z on the Y position; the Enter key of two parts has its colour.
    EXPECT_NE(run.out.find("\n 21   206    46    240      96  0x000000   0x0007A  0x0005A\n"), std::string::npos);
    EXPECT_NE(run.out.find("\n 40   430    46    480     144  0x2848FF   0x1000D  0x1000D\n"), std::string::npos);
    EXPECT_NE(run.out.find("\n100   142   190    192     240  0x000000   0x10104  0x10102\n"), std::string::npos);
    int lines = 0;
    for (char c : run.out) lines += c == '\n';
    // Two heading lines and 61 keys make 63. Key 54 is the gap, and the NumLarge table below has
    // it.
    EXPECT_EQ(lines, 2 + 53 + 7 + 1);  // keys 1 to 53, 55 to 61 and 100

    ToolRun pad = RunTool({"skin", "keys", kSkins + "/Classic", "NumLarge"});
    ASSERT_EQ(pad.status, 0) << pad.err;
    EXPECT_NE(pad.out.find("\n 54    47    87     96     110  0x000000   0x10103  0x10103\n"), std::string::npos)
        << pad.out;
}

TEST(ModeSwitchTool, NamesWhatStopsTheSwitch) {
    // Each error is a fragment to find after the common prefix. The half.map case shows that
    // --lang also takes a path, and the last case leaves out the mode.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"skin", "keys", kSkins + "/Classic", "Sideways"}, "Sideways: not a mode"},
        {{"skin", "keys", kSkins + "/Classic", "Default", "--lang", "XX"}, "XX: no such key map"},
        {{"skin", "keys", kSkins + "/Classic", "Default", "--lang", ZKBD_SOURCE_DIR "/tests/fixtures/keymaps/half.map"},
         "cannot switch to Default: the map half is not valid"},
        {{"skin", "keys", kSkins + "/NoSuchSkin", "Fx"}, "NoSuchSkin"},
        {{"skin", "keys", kSkins + "/Classic"}, "missing"},
    };
    for (const auto& c : cases) {
        // The cases share the checks below, so this names the one that failed.
        SCOPED_TRACE(c.error);
        ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind("zkbd-tool: skin keys: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
}

}  // namespace
