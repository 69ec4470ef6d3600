// Which folders the handheld takes as a device, the lock that keeps a second
// handheld off one, and the profile checked key by key.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "handheld/device/device_folder.h"
#include "handheld/device/profile_check.h"
#include "handheld_program.h"
#include "platform/device/profile.h"
#include "tests/support/run_tool.h"

namespace {

namespace fs = std::filesystem;
using handheld_testing::RunHandheld;

// The process id in the name keeps test programs that run at the same time apart, and what an
// earlier run left under the same name is removed first. The folder exists and is empty on return.
// Each test deletes its own at the end, so one that stops at a failed ASSERT leaves its folder
// behind.
fs::path Scratch(const std::string& name) {
    auto p = fs::temp_directory_path() / ("zkbd-devfolder-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// The temporary stream closes at the end of the statement, so the bytes can be read by the next
// one. An existing file is replaced. Parent folders are not made: writing run/display below works
// only because claiming the device has already made its run folder.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(DeviceLock, ASecondHandheldIsRefusedNamingTheHolderAndTouchesNothing) {
    const auto root = Scratch("second");
    const auto device = root / "device";
    std::string error;
    // The claim lasts as long as the returned object, so `first` has to stay alive through both
    // refusals below.
    auto first = handheld::ClaimDeviceFolder(device, false, &error);
    ASSERT_TRUE(first) << error;
    EXPECT_TRUE(first->isNew);
    Write(device / "profile.ini", "[Device]\n");
    Write(device / "run" / "display", "");  // stands for the first one's socket

    // In this process: refused, and fresh does not empty a device in use.
    EXPECT_FALSE(handheld::ClaimDeviceFolder(device, true, &error));
    EXPECT_NE(error.find("in use by the handheld with process id " + std::to_string(getpid())), std::string::npos)
        << error;
    // As a program: one message, status 2, the first one's files kept.
    const auto run = RunHandheld(root, {"--headless", "--fresh", "--device", device.string()});
    // This second attempt comes from another process, so it shows that the lock works between
    // programs and not just between two callers in one.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("process id " + std::to_string(getpid())), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("(new)"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(device / "profile.ini"));
    EXPECT_TRUE(fs::exists(device / "run" / "display"));
    // Destroying the object is what releases the folder; without this the next claim would be
    // refused like the two before it.
    first.reset();
    // Let go: the next one takes it, and fresh empties it now.
    auto again = handheld::ClaimDeviceFolder(device, true, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_TRUE(again->isNew);
    EXPECT_FALSE(fs::exists(device / "profile.ini"));
    EXPECT_FALSE(fs::exists(device / "run" / "display"));
    fs::remove_all(root);
}

// The holder has to be a separate process, because only then can SIGKILL end it without a
// destructor running. The pipe tells the parent when the claim has been decided.
TEST(DeviceLock, AKilledHolderLeavesNoStaleLock) {
    const auto root = Scratch("killed");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    // The child leaves through _exit or the kill, so it never returns into the test runner and
    // never runs the exit handlers it inherited from the parent.
    if (child == 0) {
        std::string error;
        auto held = handheld::ClaimDeviceFolder(root / "device", false, &error);
        const char c = held ? 'y' : 'n';
        // Sent while `held` is still in scope, so once the parent has read 'y' the lock is in
        // force. The pause then keeps it until the signal comes.
        if (write(ready[1], &c, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    std::string error;
    EXPECT_FALSE(handheld::ClaimDeviceFolder(root / "device", false, &error));
    EXPECT_NE(error.find(std::to_string(child)), std::string::npos) << error;
    kill(child, SIGKILL);
    // The signal alone does not mean that the child is gone. Waiting for it makes sure the process
    // has ended before the folder is claimed again.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(handheld::ClaimDeviceFolder(root / "device", false, &error)) << error;
    close(ready[0]);
    close(ready[1]);
    fs::remove_all(root);
}

TEST(DeviceFolder, OnlyAnEmptyOrMissingFolderBecomesANewDevice) {
    const auto root = Scratch("kinds");
    fs::create_directories(root / "project" / "src");
    Write(root / "project" / "CMakeLists.txt", "project(x)\n");
    Write(root / "a-file", "x");
    fs::create_directories(root / "empty");
    struct Case {
        const char* name;
        bool ok;
        const char* words;
    } cases[] = {
        {"missing", true, ""},
        {"empty", true, ""},
        {"project", false, "not a device (it has no profile.ini) and not empty: it holds CMakeLists.txt, src"},
        {"a-file", false, "is a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // The claim dies at the end of each round, so no lock is carried into the next case.
        auto claim = handheld::ClaimDeviceFolder(root / c.name, false, &error);
        EXPECT_EQ(bool(claim), c.ok) << error;
        if (claim) {
            EXPECT_TRUE(claim->isNew);
        } else {
            EXPECT_NE(error.find(c.words), std::string::npos) << error;
        }
    }
    // Nothing was written into what was refused.
    EXPECT_FALSE(fs::exists(root / "project" / "run"));
    // The run gets a folder of its own for its files, so nothing the test harness writes can land
    // in the refused project folder.
    const auto run = RunHandheld(root / "out", {"--headless", "--device", (root / "project").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "handheld: " + (root / "project").string() +
                           " is not a device (it has no profile.ini) and not empty: it holds CMakeLists.txt, src; a new "
                           "device is made only in an empty or missing folder\n");
    EXPECT_FALSE(fs::exists(root / "project" / "profile.ini"));
    fs::remove_all(root);
}

TEST(DeviceFolder, AFolderThatCannotBeWrittenSaysPermissionDenied) {
    // Permission bits do not hold root back, so mode 0555 would refuse nothing and the claim would
    // succeed.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    const auto root = Scratch("readonly");
    fs::create_directories(root / "locked");
    chmod((root / "locked").c_str(), 0555);
    std::string error;
    EXPECT_FALSE(handheld::ClaimDeviceFolder(root / "locked", false, &error));
    EXPECT_NE(error.find("permission denied"), std::string::npos) << error;
    chmod((root / "locked").c_str(), 0755);
    fs::remove_all(root);
}

TEST(DeviceProfile, EveryBadKeyIsNamedWithFileLineValueAndRange) {
    const auto root = Scratch("profile");
    const auto file = root / "profile.ini";
    Write(file,
          "[Device]\n; mine\nScreenWidth=abc\nScreenHeight=0\nIconWidth=-3\nTaskBarHeight=100000\nStartTick=-1\n"
          "FailNthFlush=abc\njunk line\nClock=fast\n");
    const auto problems = handheld::CheckDeviceProfile(root);
    const std::string f = file.string();
    const std::vector<std::string> expected = {
        f + ":3: ScreenWidth=abc: must be a whole number from 1 to 4096",
        f + ":4: ScreenHeight=0: must be a whole number from 1 to 4096",
        f + ":5: IconWidth=-3: must be a whole number from 1 to 256",
        f + ":6: TaskBarHeight=100000: must be a whole number from 0 to 4096",
        f + ":7: StartTick=-1: must be a whole number from 0 to 4294967295",
        f + ":8: FailNthFlush=abc: must be a whole number 0 or more",
        f + ":9: \"junk line\" is not Key=Value",
        f + ":10: Clock=fast: must be real or virtual",
    };
    // The test does not depend on the order in which problems are reported. It sorts by the number
    // after ".ini:", because plain text order would put ":10:" before ":3:".
    std::vector<std::string> sorted = problems;
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a.substr(a.rfind(".ini:") + 5)) < std::stoi(b.substr(b.rfind(".ini:") + 5));
    });
    EXPECT_EQ(sorted, expected);
    // A task bar as tall as the screen is refused too.
    Write(file, "ScreenWidth=240\nScreenHeight=320\nTaskBarHeight=240\n");
    // 240 lies within 0 to 4096 and below the height of 320, so the limit that refuses it is no
    // greater than 240, the smaller side of the screen.
    ASSERT_EQ(handheld::CheckDeviceProfile(root).size(), 1u);
    EXPECT_NE(handheld::CheckDeviceProfile(root)[0].find(":3: TaskBarHeight=240: must be less than"), std::string::npos);
    // The handheld refuses to boot such a device, and says why.
    fs::create_directories(root / "run");
    Write(file, "ScreenWidth=abc\n");
    const auto run = RunHandheld(root / "out", {"--headless", "--device", root.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(f + ":1: ScreenWidth=abc: must be"), std::string::npos) << run.err;
    fs::remove_all(root);
}

TEST(DeviceProfile, RotateChangesOnlyTheScreenSides) {
    const std::string text = "[Device]\n; my phone\nBase=480x800\nScreenWidth=480\nOemInfo=Mine\nColour=blue\n";
    // A key that is present is changed where it stands, and a missing one is added at the end.
    // Comments, unknown keys and Base keep their place and text, even though Base still says
    // 480x800.
    EXPECT_EQ(platform::SetProfileKeys(text, {{"ScreenWidth", "800"}, {"ScreenHeight", "480"}}),
              "[Device]\n; my phone\nBase=480x800\nScreenWidth=800\nOemInfo=Mine\nColour=blue\nScreenHeight=480\n");
    // Key names match in either case, and the changed line takes the caller's spelling without the
    // spaces around the equals sign. Its "\r\n" stays, and a last line without a line end does not
    // gain one.
    EXPECT_EQ(platform::SetProfileKeys("screenwidth = 1\r\nX=1", {{"ScreenWidth", "2"}}), "ScreenWidth=2\r\nX=1");
}

}  // namespace
