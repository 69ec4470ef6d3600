// The screen turned while a pad of the folder skin Classic or of a package
// skin is shown, with the pad's picture for the turned screen damaged: the
// keyboard stays alive, says at most the one thing (the skin's message, or
// nothing for a picture too narrow to show), and shows the pad turned or
// the text mode of "iSkin" with "US" turned. With the good picture back,
// the turn shows the pad. The key preview's turned picture damaged never
// stops the keyboard and is never reported.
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
void TurnAndCheck(HostileDevice& device, const Pad& pad, const std::u16string& skin, const FileCase& c) {
    const size_t mark = platform::JournalLines().size();
    TurnToLandscape();
    const std::vector<int> errors = HostileDevice::ErrorsSince(mark);
    ASSERT_TRUE(IsWindow(device.Keyboard()));
    ASSERT_NE(device.State(), nullptr);
    EXPECT_TRUE(device.State()->layout.skin.landscape);
    hostile::CheckPad(device, pad, skin, c, errors, hostile::kSkinError);
    CheckDocked(device);
}

// The pad shown in portrait; each damaged variant of its landscape picture
// put in place (the file holds the whole bytes of each case) and the screen
// turned; then the good file back, the screen turned back, the pad reached
// and the screen turned again.
void RunTurnCases(HostileDevice& device, const Pad& pad, const std::u16string& skin, const std::u16string& file,
                  const std::vector<FileCase>& cases) {
    const auto path = HostileDevice::Installed(file);
    const Bytes good = hostile::ReadHost(path);
    ASSERT_FALSE(good.empty());
    const FileCase repaired = {"repaired", good, Expect::Loads};
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto toPad = hostile::TapToPad(device, pad, skin);
        ASSERT_TRUE(toPad && toPad->empty());
        ASSERT_EQ(device.State()->layout.currentMode, pad.mode);
        hostile::WriteHost(path, c.bytes);
        TurnAndCheck(device, pad, skin, c);
        hostile::WriteHost(path, good);
        const size_t mark = platform::JournalLines().size();
        TurnToPortrait();
        EXPECT_TRUE(HostileDevice::ErrorsSince(mark).empty());
        ASSERT_FALSE(device.State()->layout.skin.landscape);
        ASSERT_NE(device.State()->view.modeImage, nullptr);
        const auto again = hostile::TapToPad(device, pad, skin);
        ASSERT_TRUE(again && again->empty());
        TurnAndCheck(device, pad, skin, repaired);
        TurnToPortrait();
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// A pad of the folder skin Classic with its "_L" picture damaged.
void RunFolderTurnCases(const Pad& pad) {
    HostileDevice device;
    hostile::BootFor(device, pad, u"Classic");
    const std::u16string file = u"Skins\\Classic\\" + std::u16string(pad.picture) + u"_L.png";
    const Bytes good = hostile::ReadHost(HostileDevice::Installed(file));
    RunTurnCases(device, pad, u"Classic", file, hostile::DamagedImages(good, Expect::Loads, true));
}

TEST(HostileFiles, TurnedTextImage) { RunFolderTurnCases(hostile::kText); }
TEST(HostileFiles, TurnedSmallNumericPadImage) { RunFolderTurnCases(hostile::kNumSmall); }
TEST(HostileFiles, TurnedLargeNumericPadImage) { RunFolderTurnCases(hostile::kNumLarge); }
TEST(HostileFiles, TurnedCalculatorImage) { RunFolderTurnCases(hostile::kCalc); }
TEST(HostileFiles, TurnedFxPadImage) { RunFolderTurnCases(hostile::kFx); }

// A package skin turned: the built iSkin package under a name of its own,
// so that the fallback stays whole, with its text picture for the turned
// screen damaged inside it. The package stays readable; only that member
// is damaged.
TEST(HostileFiles, TurnedPackageTextImage) {
    HostileDevice device;
    const Bytes package = hostile::ReadHost(HostileDevice::Installed(u"Skins\\iSkin.zpk"));
    hostile::WriteHost(HostileDevice::Installed(u"Skins\\Packed.zpk"), package);
    hostile::BootFor(device, hostile::kText, u"Packed");
    const std::string member = "Default_320.png";
    const Bytes good = hostile::MemberData(package, member);
    ASSERT_FALSE(good.empty()) << "the package has no " << member;
    std::vector<FileCase> cases = hostile::DamagedImages(good, Expect::Loads, true);
    for (FileCase& c : cases) c.bytes = hostile::WithMember(package, member, c.bytes);
    RunTurnCases(device, hostile::kText, u"Packed", u"Skins\\Packed.zpk", cases);
}

// The screen turned with the key preview on and its landscape picture
// damaged: the preview never stops the keyboard and is never reported.
// The keyboard shows Classic turned, keeps its preview (empty when the
// picture cannot be read) and still types; with the good picture back,
// the turned preview has its picture again.
void CheckTurnedWithPreview(HostileDevice& device, const std::vector<int>& errors) {
    ASSERT_TRUE(IsWindow(device.Keyboard()));
    const KeyboardWindow* kw = device.State();
    ASSERT_NE(kw, nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(kw->layout.skin.landscape);
    EXPECT_EQ(std::u16string(kw->settings.skinName), u"Classic");
    EXPECT_EQ(kw->layout.currentMode, 0);
    ASSERT_NE(kw->view.modeImage, nullptr);
    ASSERT_NE(kw->view.modeImageInfo, nullptr);
    const int panels = 1 + (kw->layout.skin.hasMap ? 1 : 0) + (kw->layout.skin.hasPressedState ? 1 : 0);
    EXPECT_EQ(kw->view.modeImageInfo->bmWidth / panels, 320) << "a keyboard without its turned keys";
    EXPECT_NE(kw->view.previewWindow, nullptr) << "the turn lost the preview";
    CheckDocked(device);
    HostileDevice::TakeTyped();
    for (char16_t ch : std::u16string(u"qa")) EXPECT_TRUE(device.TapKey(ch));
    EXPECT_EQ(HostileDevice::TakeTyped(), u"qa");
}

TEST(HostileFiles, TurnedKeyPreviewImage) {
    HostileDevice device;
    HostileDevice::Settings(u"Classic", u"US");
    device.Boot();
    ASSERT_NE(device.State()->view.previewWindow, nullptr) << "the preview is not on";
    const auto path = HostileDevice::Installed(u"Skins\\Classic\\KeyZoom_L.png");
    const Bytes good = hostile::ReadHost(path);
    const auto picture = platform::DecodePng(good);
    ASSERT_TRUE(picture.has_value());
    for (const FileCase& c : hostile::DamagedImages(good, Expect::Loads, false)) {
        SCOPED_TRACE(c.name);
        hostile::WriteHost(path, c.bytes);
        size_t mark = platform::JournalLines().size();
        TurnToLandscape();
        CheckTurnedWithPreview(device, HostileDevice::ErrorsSince(mark));
        hostile::WriteHost(path, good);
        mark = platform::JournalLines().size();
        TurnToPortrait();
        EXPECT_TRUE(HostileDevice::ErrorsSince(mark).empty());
        ASSERT_FALSE(device.State()->layout.skin.landscape);
        mark = platform::JournalLines().size();
        TurnToLandscape();
        CheckTurnedWithPreview(device, HostileDevice::ErrorsSince(mark));
        EXPECT_EQ(device.State()->view.zoomWidth, picture->width);
        EXPECT_EQ(device.State()->view.zoomHeight, picture->height);
        TurnToPortrait();
        if (::testing::Test::HasFatalFailure()) return;
    }
}

#endif

}  // namespace
