// Parts of the host that the SIP manager cannot reach alone: the options
// program's three-second rule, the panel's centring, ClearType.
#include <gtest/gtest.h>

#include "keyboard/layout/keyboard_fonts.h"
#include "keyboard/state/launch_options.h"
#include "keyboard/state/sip_geometry.h"
#include "keyboard_fixture.h"
#include "platform/device/journal.h"

using keyboard_testing::KeyboardFixture;

namespace {

// Picks the process starts out of the journal, in the order they were written. Each entry is one
// line of JSON, so a plain search for the kind is enough.
std::vector<std::string> Started() {
    std::vector<std::string> out;
    for (const auto& line : platform::JournalLines())
        if (line.find("\"kind\":\"process\"") != std::string::npos) out.push_back(line);
    return out;
}

class OptionsProgram : public ::testing::Test {
protected:
    // copy_file makes no folders, so Install has to come first to provide the one the program is
    // copied into.
    void SetUp() override {
        device.Install();
        std::filesystem::copy_file(std::filesystem::path(ZKBD_TEST_BIN_DIR) / "zkbdopt_standin",
                                   KeyboardFixture::Host("Zantro/ZKbdOpt.exe"));
    }
    KeyboardFixture device;
};

// The two sleeps close in on the limit: at 2999 ms a launch is still refused, at 3000 ms it is
// accepted. The refused attempts do not start the wait again, and they leave no process in the
// journal.
TEST_F(OptionsProgram, AnErrorIsNotShownInTheFirstThreeSeconds) {
    EXPECT_FALSE(LaunchOptionsProgram(nullptr, u"-p:0 -err:2003", FALSE));
    Sleep(2999);
    EXPECT_FALSE(LaunchOptionsProgram(nullptr, u"-p:0 -err:2003", FALSE));
    EXPECT_TRUE(Started().empty());
    Sleep(1);
    EXPECT_TRUE(LaunchOptionsProgram(nullptr, u"-p:0 -err:2003", FALSE));
    auto started = Started();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_NE(started[0].find("\"cmdline\":\"-p:0 -err:2003\""), std::string::npos) << started[0];
    // JSON doubles the backslash, so the path's single one is two in the line and four in this
    // literal.
    EXPECT_NE(started[0].find("Zantro\\\\ZKbdOpt.exe"), std::string::npos) << started[0];
}

TEST_F(OptionsProgram, AForcedLaunchStartsAtOnce) {
    // TRUE skips the waiting time: no Sleep comes before this call, yet the program starts.
    EXPECT_TRUE(LaunchOptionsProgram(nullptr, u"-p:1a -h:2b", TRUE));
    ASSERT_EQ(Started().size(), 1u);
    EXPECT_NE(Started()[0].find("\"cmdline\":\"-p:1a -h:2b\""), std::string::npos);
}

TEST(Geometry, APanelNarrowerThanTheScreenIsCentredWithTheOddPixelOnTheRight) {
    KeyboardFixture device;
    // The screen is 240 wide: 240 - 200 leaves 40, so 20 on each side.
    RECT r = ComputeSipRect(200, 70);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.right, 220);
    // 240 - 201 leaves 39. Halving rounds down to 19 on the left, the right edge falls at 19 + 201
    // = 220, and the remaining 20 are on the right.
    r = ComputeSipRect(201, 70);
    EXPECT_EQ(r.left, 19);
    EXPECT_EQ(240 - r.right, 20);
    EXPECT_EQ(r.bottom, 320 - 26);
    EXPECT_EQ(r.top, 320 - 26 - 70);
}

struct ClearTypeCase {
    int major;
    int build;
    bool available;
};

// GoogleTest finds this by the type's namespace, so it must stay beside the struct; without it a
// failing case would be printed as raw bytes.
void PrintTo(const ClearTypeCase& c, std::ostream* os) { *os << "version " << c.major << " build " << c.build; }

class ClearType : public ::testing::TestWithParam<ClearTypeCase> {};

TEST_P(ClearType, IsMissingOnlyOnOldPlatformsWithAKnownBuild) {
    const ClearTypeCase c = GetParam();
    KeyboardFixture device;
    auto profile = platform::Device::Current().profile();
    profile.platformMajor = c.major;
    profile.platformBuild = c.build;
    platform::Device::Current().SetProfile(profile);
    EXPECT_EQ(IsClearTypeAvailable() != FALSE, c.available);
}

// Only major version 3 with a build from 1 to 9999 lacks ClearType. Both ends are tried, then 0
// and 10000 just outside them, then the same builds on newer versions, where they make no
// difference.
INSTANTIATE_TEST_SUITE_P(Platforms, ClearType,
                         ::testing::Values(ClearTypeCase{3, 9999, false}, ClearTypeCase{3, 1, false},
                                           ClearTypeCase{3, 0, true}, ClearTypeCase{3, 10000, true},
                                           ClearTypeCase{4, 9999, true}, ClearTypeCase{5, 1, true}));

TEST(UiFont, TakesTheSystemFontAtBorderUnits) {
    KeyboardFixture device("480x640");
    HFONT font = CreateUiFont(TRUE, -11, TRUE);
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(font, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    // The requested size is multiplied by the border width, so the font grows with the screen's
    // scale. The sign is kept, as a negative height means character height.
    EXPECT_EQ(lf.lfHeight, -11 * GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfQuality, 6);
    // The caller owns the font that CreateUiFont returns.
    DeleteObject(font);
}

struct PixelDoublingCase {
    const char* profile;
    bool doubled;
};

void PrintTo(const PixelDoublingCase& c, std::ostream* os) { *os << c.profile; }

class PixelDoubling : public ::testing::TestWithParam<PixelDoublingCase> {};

TEST_P(PixelDoubling, IsAHighResolutionScreenWithSmallIcons) {
    KeyboardFixture device(GetParam().profile);
    EXPECT_EQ(IsPixelDoubled() != FALSE, GetParam().doubled);
}

// The first two profiles tell a doubled screen from a plain one; the last two are expected to
// count as not doubled either.
INSTANTIATE_TEST_SUITE_P(Screens, PixelDoubling,
                         ::testing::Values(PixelDoublingCase{"480x640-doubled", true}, PixelDoublingCase{"480x640", false},
                                           PixelDoublingCase{"240x320", false}, PixelDoublingCase{"640x480", false}));

}  // namespace
