/*
 * Tests the parts a simulated device is made of: reading and writing its profile, laying out its
 * folder, installing its system libraries, its virtual clock, its journal and the UTF-8
 * conversion. Profile tests work on plain text, while the device, clock and journal tests open a
 * device in a temporary folder first. Time there moves through Sleep, so exact tick counts and
 * dates can be expected.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <fstream>

#include "platform/device/clock.h"
#include "platform/device/journal.h"
#include "platform/base/utf.h"
#include "platform/device/profile.h"
#include "platform/setup/system_libraries.h"
#include "tests/support/temp_device.h"

using platform::ParseProfile;

TEST(Profile, MissingKeysTakeThePocketPcDefaults) {
    auto p = ParseProfile("");
    EXPECT_EQ(p.screenWidth, 240);
    EXPECT_EQ(p.screenHeight, 320);
    EXPECT_EQ(p.taskBarHeight, 26);
    EXPECT_EQ(p.smallIconWidth, 16);
}

TEST(Profile, BaseProfileIsOverriddenByLaterKeysWhateverTheirOrder) {
    std::vector<std::string> errors;
    // Base comes second yet must not undo the TaskBarHeight before it. The text also mixes line
    // endings, spaces around '=' and a lower-case key, which are accepted. The unknown key and the
    // bad number are reported in the order of their lines, and reading goes on after them.
    auto p = ParseProfile("TaskBarHeight=40\r\nBase=480x640\nclock = virtual\nBogus=1\nLedCount=x\n", &errors);
    EXPECT_EQ(p.screenWidth, 480);
    EXPECT_EQ(p.taskBarHeight, 40);
    EXPECT_TRUE(p.virtualClock);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Bogus"), std::string::npos);
    EXPECT_NE(errors[1].find("LedCount"), std::string::npos);
}

TEST(Profile, BadNumbersAreSkippedWhole) {
    // Each of these leaves the default and is reported: a number with text
    // after it, and sizes no screen or icon can have.
    struct Case {
        const char* line;
        int platform::Profile::*field;
        int expected;
    } cases[] = {
        {"ScreenWidth=800px", &platform::Profile::screenWidth, 240},
        {"ScreenWidth=-240", &platform::Profile::screenWidth, 240},
        {"ScreenHeight=0", &platform::Profile::screenHeight, 320},
        {"ScreenHeight=1000000", &platform::Profile::screenHeight, 320},
        {"IconWidth=-32", &platform::Profile::iconWidth, 32},
        {"SmallIconHeight=0", &platform::Profile::smallIconHeight, 16},
        {"TaskBarHeight=-1", &platform::Profile::taskBarHeight, 26},
        {"BorderWidth=2.5", &platform::Profile::borderWidth, 1},
        {"BitsPerPixel=0", &platform::Profile::bitsPerPixel, 16},
    };
    // Each line is parsed alone, so exactly one error can be tied to it, and the field read
    // through the member pointer must show the default.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> errors;
        auto p = ParseProfile(c.line, &errors);
        EXPECT_EQ(p.*c.field, c.expected);
        EXPECT_EQ(errors.size(), 1u);
    }
    // The edges that are fine.
    auto p = ParseProfile("ScreenWidth=1\nBorderWidth=0\nTaskBarHeight=0\nScreenHeight=4096\n");
    EXPECT_EQ(p.screenWidth, 1);
    EXPECT_EQ(p.borderWidth, 0);
    EXPECT_EQ(p.taskBarHeight, 0);
    // A height of 4096 is accepted while 1000000 above is not, so the upper limit lies somewhere
    // between.
    EXPECT_EQ(p.screenHeight, 4096);
}

TEST(Profile, FormattedProfileReadsBackTheSame) {
    // Starts from a ready-made profile and changes two switches, so the text has to carry values
    // from both sources.
    auto p = *platform::ReadyProfile("480x640-doubled");
    p.imaging = false;
    p.virtualClock = true;
    auto q = ParseProfile(platform::FormatProfile(p));
    EXPECT_EQ(q.screenWidth, 480);
    EXPECT_EQ(q.smallIconWidth, 16);
    EXPECT_FALSE(q.imaging);
    EXPECT_TRUE(q.virtualClock);
}

TEST(Device, NewFolderIsLaidOut) {
    testing_support::TempDevice device("320x240");
    for (auto sub : {"fs", "registry", "run", "profile.ini"})
        EXPECT_TRUE(std::filesystem::exists(device.root() / sub)) << sub;
    // The profile name is width by height; 320 shows that it was used instead of the default width
    // of 240.
    EXPECT_EQ(device.device().profile().screenWidth, 320);
}

TEST(Device, SystemLibrariesComeWithTheSetUpStepNotWithFindingTheDevice) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const auto root = std::filesystem::temp_directory_path() / ("zkbd-setup-" + std::to_string(getpid()));
    for (bool bare : {false, true}) {
        std::filesystem::remove_all(root);
        // The last argument asks for the system libraries. The root is wiped before each round, so
        // the bare device does not find those of the first.
        platform::Device& device = platform::Device::Open(root, {}, !bare);
        const auto imaging = device.FsRoot() / "Windows" / "imaging.dll";
        const auto imgdecmp = device.FsRoot() / "Windows" / "imgdecmp.dll";
        EXPECT_FALSE(std::filesystem::exists(imaging)) << bare;
        // Opening only notes that libraries are due. SetUpDevice acts on that note and clears it,
        // and on a bare device it succeeds with nothing to install.
        EXPECT_EQ(device.SystemLibrariesDue(), !bare);
        EXPECT_TRUE(platform::SetUpDevice()) << bare;
        EXPECT_EQ(std::filesystem::exists(imaging), !bare);
        EXPECT_EQ(std::filesystem::exists(imgdecmp), !bare);
        EXPECT_FALSE(device.SystemLibrariesDue());
        // The rest needs an installed imaging.dll to remove, which a bare device lacks.
        if (bare) continue;
        // A new profile without the component: the next set-up removes it.
        auto p = device.profile();
        p.imaging = false;
        device.SetProfile(p);
        // Setting the profile leaves the files alone; only the set-up after it brings them in
        // line, and it takes away just the component switched off.
        EXPECT_TRUE(std::filesystem::exists(imaging));
        EXPECT_TRUE(platform::SetUpDevice());
        EXPECT_FALSE(std::filesystem::exists(imaging));
        EXPECT_TRUE(std::filesystem::exists(imgdecmp));
    }
    std::filesystem::remove_all(root);
}

TEST(VirtualClock, SleepMovesTheTickCountExactlyWithoutWaiting) {
    testing_support::TempDevice device;
    ASSERT_TRUE(platform::IsVirtualClock());
    auto wallBefore = std::chrono::steady_clock::now();
    DWORD before = GetTickCount();
    Sleep(40);
    EXPECT_EQ(GetTickCount() - before, 40u);
    Sleep(60000);
    EXPECT_EQ(GetTickCount() - before, 60040u);
    // More than a minute passes on the device, yet real time must stay under five seconds, which a
    // real sleep could not meet.
    EXPECT_LT(std::chrono::steady_clock::now() - wallBefore, std::chrono::seconds(5));
}

TEST(VirtualClock, LocalTimeFollowsTheProfileAndTheClock) {
    testing_support::TempDevice device;
    auto p = device.device().profile();
    p.date = "2026-02-28";
    p.time = "23:59:59";
    device.device().SetProfile(p);
    // One and a half seconds after 23:59:59 is 00:00:00.500 on the next day, and as 2026 is no
    // leap year that day is 1 March.
    Sleep(1500);
    SYSTEMTIME t{};
    GetLocalTime(&t);
    EXPECT_EQ(t.wYear, 2026);
    EXPECT_EQ(t.wMonth, 3);
    EXPECT_EQ(t.wDay, 1);
    EXPECT_EQ(t.wHour, 0);
    EXPECT_EQ(t.wSecond, 0);
    EXPECT_EQ(t.wMilliseconds, 500);
}

TEST(Journal, LinesCarryTickPidKindAndEscapedFields) {
    testing_support::TempDevice device;
    platform::JournalWrite("test", {{"text", u"a\"b\\\n\u00e9"}, {"n", 5}, {"ok", true}});
    auto lines = platform::JournalLines();
    ASSERT_EQ(lines.size(), 1u);
    // The tick can be compared with a later GetTickCount because the virtual clock stands still
    // without a Sleep.
    EXPECT_NE(lines[0].find("\"tick\":" + std::to_string(GetTickCount())), std::string::npos);
    EXPECT_NE(lines[0].find("\"kind\":\"test\""), std::string::npos);
    // Quote and backslash get a backslash in front, the line break becomes a backslash and an n,
    // and é is written as its two UTF-8 bytes. The entry therefore stays on one line.
    EXPECT_NE(lines[0].find("\"text\":\"a\\\"b\\\\\\n\xc3\xa9\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"n\":5,\"ok\":true}"), std::string::npos);
}

TEST(Utf, RoundTripsAndReplacesIllFormedInput) {
    // The last character lies outside the 16-bit range: a surrogate pair in UTF-16 and four bytes
    // in UTF-8.
    std::u16string text = u"K\u00e4se \u20ac \U0001F600";
    EXPECT_EQ(platform::FromUtf8(platform::ToUtf8(text)), text);
    // The literal is split because "b" would otherwise be read as part of the hex escape. The
    // stray byte gives one replacement character and the cut-off sequence gives one for each of
    // its two bytes.
    EXPECT_EQ(platform::FromUtf8("a\xff" "b\xe2\x82"), u"a\uFFFDb\uFFFD\uFFFD");
    EXPECT_EQ(platform::ToUtf8(std::u16string(1, u'\xD800')), "\xef\xbf\xbd");
}
