// The long typing run in short: generated scripts of 300 taps over every
// mode and two languages (the four text and number pads between them)
// leave exactly the typed text, and the process holds as many GDI objects
// and windows at the end as after the first hundred taps, and a heap that
// grew by little more than the text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "handheld_program.h"

namespace {

struct Figures {
    long taps = -1, heapKilobytes = -1, gdiObjects = -1, windows = -1;
};

std::vector<Figures> StatsLines(const std::string& err) {
    std::vector<Figures> found;
    static const std::regex line(R"(stats: taps (\d+), resident \d+ kB, heap (\d+) kB, GDI objects (\d+), windows (\d+))");
    for (std::sregex_iterator it(err.begin(), err.end(), line), end; it != end; ++it)
        found.push_back({std::stol((*it)[1]), std::stol((*it)[2]), std::stol((*it)[3]), std::stol((*it)[4])});
    return found;
}

struct LoadRun {
    const char* name;
    const char* arguments;  // for scripts/make-load-script
};

class LoadScript : public ::testing::TestWithParam<LoadRun> {};

TEST_P(LoadScript, TypesEveryTapAndLeavesNoObjectBehind) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("zkbd-load-" + std::to_string(getpid()) + "-" + GetParam().name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto script = folder / "load.script";
    const std::string make = std::string("python3 '") + ZKBD_SOURCE_DIR + "/scripts/make-load-script' --taps 300 " +
                             GetParam().arguments + " --tool '" + ZKBD_TOOL_PATH + "' --skin '" +
                             ZKBD_BUILT_DATA_DIR + "/skins/iSkin.zpk' --out '" + script.string() + "' >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;

    auto run = handheld_testing::RunHandheld(
        folder, {"--headless", "--device", (folder / "device").string(), "--script", script.string()});
    EXPECT_EQ(run.status, 0) << run.err;  // 1: a type-check found other text than was typed
    EXPECT_EQ(run.err.find("type-check failed"), std::string::npos) << run.err;

    const auto stats = StatsLines(run.err);
    ASSERT_GE(stats.size(), 3u) << run.err;
    const Figures& early = stats[1];
    const Figures& last = stats.back();
    EXPECT_EQ(early.taps, 100);
    EXPECT_EQ(last.taps, 300);
    EXPECT_GT(early.gdiObjects, 0);
    EXPECT_GT(early.windows, 0);
    EXPECT_EQ(last.gdiObjects, early.gdiObjects) << run.err;
    EXPECT_EQ(last.windows, early.windows) << run.err;
    // Past the hundredth tap the heap grows only by the text and by what is
    // met for the first time (glyphs, the case tables): some 20 to 70 kB.
    // Something kept for every tap, a picture or a string of every key, grows
    // past this.
    EXPECT_LE(last.heapKilobytes - early.heapKilobytes, 128) << run.err;
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Handheld, LoadScript,
                         ::testing::Values(LoadRun{"DefaultUsGreek", "--text-mode 0 --primary US --secondary GR"},
                                           LoadRun{"LargeGermanFrench", "--text-mode 1 --primary DE --secondary FR"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
