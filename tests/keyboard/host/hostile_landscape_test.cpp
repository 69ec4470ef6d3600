// The screen turned while a pad of the folder skin Classic is shown, with
// the pad's landscape picture damaged: the keyboard stays alive, says at
// most the one thing (the skin's message, or nothing for a picture too
// narrow to show), and shows the pad turned or the text mode of "iSkin"
// with "US" turned. With the good picture back, the turn shows the pad.
#include "hostile_pads.h"

using hostile::Bytes;
using hostile::Expect;
using hostile::FileCase;
using hostile::HostileDevice;
using hostile::Pad;

namespace {

#ifdef ZKBD_BUILT_DATA_DIR

// Turns the screen as the shell does: the new size, then the settings
// reset to the top windows, the SIP manager's among them.
void Turn(int width, int height) {
    platform::Device::Current().SetScreenSize(width, height);
    SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
    platform::RunMessagesUntilIdle();
}
void TurnToLandscape() { Turn(320, 240); }
void TurnToPortrait() { Turn(240, 320); }

// The keyboard sits docked at the bottom of the screen as it is now, above
// the task bar strip, as wide as its picture.
void CheckDocked(HostileDevice& device) {
    RECT r{};
    ASSERT_TRUE(GetWindowRect(device.Keyboard(), &r));
    const KeyboardWindow* kw = device.State();
    EXPECT_EQ(r.right - r.left, kw->imInfo.rcSipRect.right - kw->imInfo.rcSipRect.left);
    EXPECT_LE(kw->imInfo.rcSipRect.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GE(kw->imInfo.rcSipRect.left, 0);
    EXPECT_LE(kw->imInfo.rcSipRect.right, GetSystemMetrics(SM_CXSCREEN));
}

// Turns the screen with the pad shown and checks what the turn did.
void TurnAndCheck(HostileDevice& device, const Pad& pad, const FileCase& c) {
    const size_t mark = platform::JournalLines().size();
    TurnToLandscape();
    const std::vector<int> errors = HostileDevice::ErrorsSince(mark);
    ASSERT_TRUE(IsWindow(device.Keyboard()));
    ASSERT_NE(device.State(), nullptr);
    EXPECT_TRUE(device.State()->skin.landscape);
    hostile::CheckPad(device, pad, u"Classic", c, errors, hostile::kSkinError);
    CheckDocked(device);
}

// The pad shown in portrait; each damaged variant of its landscape picture
// put in place and the screen turned; then the good picture back, the
// screen turned back, the pad reached and the screen turned again.
void RunTurnCases(const Pad& pad) {
    HostileDevice device;
    hostile::BootFor(device, pad, u"Classic");
    const std::u16string file = u"Skins\\Classic\\" + std::u16string(pad.picture) + u"_L.png";
    const auto path = HostileDevice::Installed(file);
    const Bytes good = hostile::ReadHost(path);
    ASSERT_FALSE(good.empty());
    const std::vector<FileCase> cases = hostile::DamagedImages(good, Expect::Loads, true);
    const FileCase repaired = {"repaired", good, Expect::Loads};
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto toPad = hostile::TapToPad(device, pad, u"Classic");
        ASSERT_TRUE(toPad && toPad->empty());
        ASSERT_EQ(device.State()->currentMode, pad.mode);
        hostile::WriteHost(path, c.bytes);
        TurnAndCheck(device, pad, c);
        hostile::WriteHost(path, good);
        const size_t mark = platform::JournalLines().size();
        TurnToPortrait();
        EXPECT_TRUE(HostileDevice::ErrorsSince(mark).empty());
        ASSERT_FALSE(device.State()->skin.landscape);
        ASSERT_NE(device.State()->modeImage, nullptr);
        const auto again = hostile::TapToPad(device, pad, u"Classic");
        ASSERT_TRUE(again && again->empty());
        TurnAndCheck(device, pad, repaired);
        TurnToPortrait();
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(HostileFiles, TurnedTextImage) { RunTurnCases(hostile::kText); }
TEST(HostileFiles, TurnedSmallNumericPadImage) { RunTurnCases(hostile::kNumSmall); }
TEST(HostileFiles, TurnedCalculatorImage) { RunTurnCases(hostile::kCalc); }
TEST(HostileFiles, TurnedFxPadImage) { RunTurnCases(hostile::kFx); }

#endif

}  // namespace
