// A skin of one's own from its source to the handheld's screen: skin build,
// skin install onto the device, then the keyboard there shows and types it.
#include <gtest/gtest.h>

#include <fstream>

#include "handheld_program.h"
#include "tests/support/run_tool.h"

namespace {

namespace fs = std::filesystem;
using handheld_testing::RunHandheld;
using testing_support::RunTool;

// The process id in the name keeps test runs in separate processes apart, and clearing the folder
// first removes what an earlier run with the same id may have left.
fs::path Scratch(const std::string& name) {
    auto p = fs::temp_directory_path() / ("zkbd-install-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

TEST(SkinInstall, FromTheSourceToTheScreenAndABrokenSkinNeverReachesTheDevice) {
    const auto folder = Scratch("own");
    const auto device = folder / "device";
    const auto script = folder / "boot.script";
    std::ofstream(script) << "quit\n";
    // This run with a script that only quits comes first because the install needs an existing
    // device: further down, a folder without profile.ini is refused.
    ASSERT_EQ(RunHandheld(folder, {"--headless", "--device", device.string(), "--script", script.string()}).status, 0);

    // Classic's source under a name of one's own.
    fs::copy(fs::path(ZKBD_SOURCE_DIR) / "data" / "skins", folder / "src");
    std::string source = testing_support::ReadHostFile(folder / "src" / "Classic.src");
    // Searching with the line break included keeps a longer name that starts with Classic from
    // matching. The 12 characters replaced are "skin Classic", so the line break stays.
    const auto at = source.find("skin Classic\n");
    ASSERT_NE(at, std::string::npos);
    source.replace(at, 12, "skin Mine");
    // The unnamed stream is closed at the end of the statement, so the whole source is on disk
    // before the build reads it.
    std::ofstream(folder / "src" / "Classic.src", std::ios::binary) << source;
    auto run = RunTool({"skin", "build", (folder / "src" / "Classic.src").string(), (folder / "out").string()});
    ASSERT_EQ(run.status, 0) << run.err;

    // The built folder takes its name from the skin line, not from the file: Classic.src gives
    // out/Mine.
    run = RunTool({"skin", "install", (folder / "out" / "Mine").string(), "--device", device.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("set Skin Mine"), std::string::npos) << run.out;
    const auto skins = device / "fs" / "Program Files" / "Zantro Keyboard Pro" / "Skins";
    EXPECT_TRUE(fs::exists(skins / "Mine" / "Skin.ini"));

    std::ofstream(script) << "set Skin Mine\ntype Hi 5\ntype-check Hi 5\nshot mine.png\n";
    const auto shown = RunHandheld(folder, {"--headless", "--device", device.string(), "--script", script.string()});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.err.find("warning"), std::string::npos) << shown.err;

    // A skin that fails skin check is not copied; a folder that is no device is refused.
    fs::copy(folder / "out" / "Mine", folder / "out" / "Broken");
    // Broken is a full copy of Mine less one image, so exactly one problem is expected.
    fs::remove(folder / "out" / "Broken" / "Calc.png");
    run = RunTool({"skin", "install", (folder / "out" / "Broken").string(), "--device", device.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Broken/Calc.png: missing mode image"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("1 problem(s) to fix; nothing installed"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(skins / "Broken"));
    // Mine installed without error above, so only the target folder can be the reason for this
    // refusal.
    run = RunTool({"skin", "install", (folder / "out" / "Mine").string(), "--device", (folder / "src").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("is not a handheld's device (it has no profile.ini)"), std::string::npos) << run.err;
    fs::remove_all(folder);
}

}  // namespace
