// The shell with the built keyboard, in process on a fresh device: what the
// screen shows when a key is held, rotation, and quitting.
#include <gtest/gtest.h>

#include <fstream>

#include "handheld/install/install_keyboard.h"
#include "handheld/screen/screen_view.h"
#include "handheld/shell/shell.h"
#include "handheld/shell/stock_keyboard.h"
#include "keyboard/files/keyboard_contract.h"
#include "options/framework/keyboard_link.h"
#include "platform/sip/input_method_list.h"
#include "platform/device/device.h"
#include "platform/device/journal.h"
#include "platform/window/drive.h"
#include "platform/display/screen.h"
#include "tests/support/temp_device.h"

namespace {

class BootedShell : public ::testing::Test {
protected:
    void SetUp() override {
        handheld::InstallSource source;
        source.library = ZKBDSVR_PATH;
        source.dataDir = ZKBD_BUILT_DATA_DIR;
        auto result = handheld::InstallKeyboard(source);
        ASSERT_TRUE(result.ok) << result.error;
        std::string error;
        ASSERT_TRUE(shell.Boot(&error)) << error;
        Settle();
    }
    void TearDown() override {
        shell.Shutdown();
        platform::DestroyThreadWindows();
    }
    void Settle() {
        platform::RunMessagesUntilIdle();
        shell.Layout();
        platform::RunMessagesUntilIdle();
    }
    RECT PanelRect() const {
        RECT r{};
        GetWindowRect(shell.Sip()->Window(), &r);
        return r;
    }
    std::vector<std::string> Trace() const {
        std::ifstream in(handheld::HostPathOf(u"\\Program Files\\Zantro Keyboard Pro\\ZKBDSVR.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    testing_support::TempDevice device{"240x320"};
    handheld::Shell shell;
};

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

TEST_F(BootedShell, ThePanelDocksAboveTheTaskBarAndTheNotesEndAtIt) {
    const RECT panel = PanelRect();
    RECT bar{}, notes{};
    GetWindowRect(shell.Bar().Window(), &bar);
    GetWindowRect(shell.Notes().Window(), &notes);
    EXPECT_EQ(bar.top, 320 - 26);
    EXPECT_EQ(panel.bottom, bar.top);
    EXPECT_EQ(notes.bottom, panel.top);
    EXPECT_EQ(GetFocus(), shell.Notes().TextBox());
    // Hidden, the notes reach down to the task bar.
    shell.HidePanel();
    GetWindowRect(shell.Notes().Window(), &notes);
    EXPECT_EQ(notes.bottom, bar.top);
}

TEST_F(BootedShell, AHeldKeyChangesTheScreenOnlyInsideTheKeyAndItsPreview) {
    const platform::Surface idle = platform::ComposeScreen();
    const RECT panel = PanelRect();
    // The h key of the default skin: (111, 47)-(128, 72) in the panel.
    const RECT key{panel.left + 111, panel.top + 47, panel.left + 128, panel.top + 72};
    platform::InjectPen(platform::PenKind::Down, POINT{(key.left + key.right) / 2, (key.top + key.bottom) / 2});
    Settle();
    const platform::Surface held = platform::ComposeScreen();
    RECT preview{};
    HWND hint = FindWindowW(u"ZKbdHint", nullptr);
    if (hint && IsWindowVisible(hint)) GetWindowRect(hint, &preview);
    int changedInKey = 0, changedElsewhere = 0;
    for (int y = 0; y < idle.height; ++y)
        for (int x = 0; x < idle.width; ++x) {
            if (idle.Row(y)[x] == held.Row(y)[x]) continue;
            if (Inside(key, x, y)) ++changedInKey;
            else if (!Inside(preview, x, y)) ++changedElsewhere;
        }
    EXPECT_GT(changedInKey, 20);
    EXPECT_EQ(changedElsewhere, 0);
    // The preview's rounded corners show the keyboard as it was under them.
    ASSERT_GT(preview.right, preview.left);
    for (const POINT corner : {POINT{preview.left, preview.top}, POINT{preview.right - 1, preview.top},
                               POINT{preview.left, preview.bottom - 1}, POINT{preview.right - 1, preview.bottom - 1}})
        EXPECT_EQ(held.Row(corner.y)[corner.x], idle.Row(corner.y)[corner.x]) << corner.x << "," << corner.y;
    platform::InjectPen(platform::PenKind::Up, POINT{(key.left + key.right) / 2, (key.top + key.bottom) / 2});
    Settle();
}

TEST_F(BootedShell, RotationGivesTheLandscapeSkinDockedAboveTheNewTaskBar) {
    const RECT portrait = PanelRect();
    EXPECT_EQ(portrait.right - portrait.left, 240);
    shell.Rotate();
    Settle();
    const RECT landscape = PanelRect();
    RECT bar{};
    GetWindowRect(shell.Bar().Window(), &bar);
    EXPECT_EQ(bar.right, 320);
    EXPECT_EQ(bar.top, 240 - 26);
    EXPECT_EQ(landscape.right - landscape.left, 320);
    EXPECT_EQ(landscape.bottom, bar.top);
    EXPECT_NE(landscape.bottom - landscape.top, portrait.bottom - portrait.top);
    // And back.
    shell.Rotate();
    Settle();
    const RECT again = PanelRect();
    EXPECT_EQ(again.left, portrait.left);
    EXPECT_EQ(again.top, portrait.top);
    EXPECT_EQ(again.right, portrait.right);
    EXPECT_EQ(again.bottom, portrait.bottom);
}

TEST_F(BootedShell, QuittingUnloadsTheInputMethod) {
    HMODULE library = shell.Sip()->Library();
    ASSERT_NE(library, nullptr);
    shell.Shutdown();
    int allowed = 0;
    for (const auto& line : Trace()) allowed += line.find("DllCanUnloadNow - allow unloading") != std::string::npos;
    EXPECT_EQ(allowed, 1);
    EXPECT_FALSE(IsWindow(FindWindowW(u"HHTaskBar", nullptr)));
}

TEST_F(BootedShell, TheNotesShowWhatArrivesAsCharactersAndKeys) {
    HWND box = shell.Notes().TextBox();
    for (char16_t c : std::u16string(u"Hi\tyou\rx\b"))
        PostMessageW(box, WM_CHAR, c, 1);
    PostMessageW(box, WM_KEYDOWN, VK_LEFT, 1);
    PostMessageW(box, WM_CHAR, u'!', 1);
    Settle();
    // Left steps back over the line break.
    EXPECT_EQ(shell.NotesText(), u"Hi\tyou!\n");
}

// Keeps every frame it is shown.
class RecordingScreen : public platform::ScreenBackend {
public:
    void Present(const platform::Surface& frame, const RECT&) override { frames.push_back(frame); }
    std::optional<platform::ScreenEvent> NextEvent(int) override { return std::nullopt; }
    std::vector<platform::Surface> frames;
};

// "?Vibrate" pulses the vibration LED on every key touch: while it is on the
// screen shows moved right by a pixel with the task bar's light on, and after
// the pulse it is back in place with the light off.
// With the device's HKEY_CLASSES_ROOT store damaged, the handheld does not
// advise an installation that would fail in turn: the boot and the
// installation both name the file and what mends it.
TEST(DamagedClasses, TheBootAndTheInstallationSayWhatIsWrongAndWhatMendsIt) {
    testing_support::TempDevice device{"240x320"};
    handheld::InstallSource source;
    source.library = ZKBDSVR_PATH;
    ASSERT_TRUE(handheld::InstallKeyboard(source).ok);
    const auto store = device.device().RegistryDir() / "HKEY_CLASSES_ROOT.reg";
    std::ofstream(store, std::ios::binary | std::ios::trunc) << "this is no registry store\n[\n";
    std::string error;
    {
        handheld::Shell shell;
        EXPECT_FALSE(shell.Boot(&error));
        shell.Shutdown();
    }
    const auto install = handheld::InstallKeyboard(source);
    EXPECT_FALSE(install.ok);
    for (const std::string& said : {error, install.error}) {
        EXPECT_NE(said.find(store.string() + " is damaged"), std::string::npos) << said;
        EXPECT_NE(said.find("repair that file, or remove it"), std::string::npos) << said;
    }
    platform::DestroyThreadWindows();
}

TEST(LedLights, AVibrationPulseShakesTheScreenAndLightsTheTaskBar) {
    testing_support::TempDevice device{"240x320"};
    handheld::InstallSource source;
    source.library = ZKBDSVR_PATH;
    source.dataDir = ZKBD_BUILT_DATA_DIR;
    ASSERT_TRUE(handheld::InstallKeyboard(source).ok);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, nullptr, 0, 0, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const std::u16string vibrate = u"?Vibrate";
    RegSetValueExW(key, u"SoundFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(vibrate.c_str()),
                   static_cast<DWORD>((vibrate.size() + 1) * 2));
    const DWORD led = 1;
    RegSetValueExW(key, u"VibrateLED", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&led), sizeof led);
    RegCloseKey(key);

    RecordingScreen screen;
    {
        handheld::Shell shell;
        handheld::ScreenView view(screen);
        std::string error;
        ASSERT_TRUE(shell.Boot(&error)) << error;
        view.FollowLeds(shell.Bar().Window());
        platform::RunMessagesUntilIdle();
        shell.Layout();
        platform::RunMessagesUntilIdle();
        view.Refresh();
        const platform::Surface idle = screen.frames.back();
        screen.frames.clear();
        RECT panel{}, bar{};
        GetWindowRect(shell.Sip()->Window(), &panel);
        GetWindowRect(shell.Bar().Window(), &bar);
        const POINT h{panel.left + 119, panel.top + 60};
        platform::InjectPen(platform::PenKind::Down, h);
        platform::RunMessagesUntilIdle();
        ASSERT_GE(screen.frames.size(), 2u);
        const platform::Surface& on = screen.frames.front();
        const platform::Surface& off = screen.frames.back();
        // Shaken: each pixel of the notes title is where its left neighbour was.
        int moved = 0, same = 0;
        for (int x = 1; x < idle.width; ++x) {
            moved += on.Row(5)[x] == idle.Row(5)[x - 1];
            same += off.Row(5)[x] == idle.Row(5)[x];
        }
        EXPECT_EQ(moved, idle.width - 1);
        EXPECT_EQ(same, idle.width - 1);
        auto greenOnBar = [&](const platform::Surface& f, int shift) {
            int n = 0;
            for (int y = bar.top; y < bar.bottom; ++y)
                for (int x = bar.left + shift; x < bar.right; ++x) n += f.Row(y)[x] == 0x4CE05Au;
            return n;
        };
        EXPECT_GT(greenOnBar(on, 1), 0);
        EXPECT_EQ(greenOnBar(off, 0), 0);
        platform::InjectPen(platform::PenKind::Up, h);
        platform::RunMessagesUntilIdle();
        shell.Shutdown();
    }
    platform::DestroyThreadWindows();
}

// The task bar's two input methods: the installed keyboard and the
// handheld's own. SipSetCurrentIM switches the panel and keeps the panel
// shown, and leaves "DefaultIm" alone; the options program's
// RestoreDefaultInputMethod acts only while the Zantro keyboard is current,
// and makes "DefaultIm" current.
TEST_F(BootedShell, InputMethodsSwitchAndTheOptionsRestoreTheDefault) {
    auto current = [&] { return shell.Sip()->Current().value_or(CLSID{}); };
    ASSERT_EQ(current(), CLSID_Keyboard);
    CLSID stock = handheld::CLSID_StockKeyboard, ours = CLSID_Keyboard;
    ASSERT_TRUE(platform::FindInputMethod(stock));

    ASSERT_TRUE(SipSetCurrentIM(&stock));
    Settle();
    EXPECT_EQ(current(), stock);
    EXPECT_TRUE(shell.PanelShown());
    EXPECT_FALSE(platform::ReadDefaultInputMethod().has_value());
    // Its panel types into the notes: the q key sits at the top left.
    const RECT panel = PanelRect();
    platform::InjectPen(platform::PenKind::Down, POINT{panel.left + 5, panel.top + 5});
    platform::InjectPen(platform::PenKind::Up, POINT{panel.left + 5, panel.top + 5});
    Settle();
    EXPECT_EQ(shell.NotesText(), u"q");
    // Another input method is current: nothing to restore.
    EXPECT_TRUE(RestoreDefaultInputMethod());
    EXPECT_EQ(current(), stock);

    ASSERT_TRUE(SipSetCurrentIM(&ours));
    Settle();
    EXPECT_EQ(current(), ours);
    EXPECT_TRUE(shell.PanelShown());
    // No "DefaultIm": nothing to go back to.
    EXPECT_FALSE(RestoreDefaultInputMethod());
    EXPECT_EQ(current(), ours);
    // "DefaultIm" names the Zantro keyboard: it stays.
    ASSERT_TRUE(platform::WriteDefaultInputMethod(ours));
    EXPECT_TRUE(RestoreDefaultInputMethod());
    EXPECT_EQ(current(), ours);
    // Named otherwise (the user's choice), that one comes back, and making
    // the Zantro keyboard current again keeps the user's choice.
    ASSERT_TRUE(platform::WriteDefaultInputMethod(stock));
    EXPECT_TRUE(RestoreDefaultInputMethod());
    EXPECT_EQ(current(), stock);
    ASSERT_TRUE(SipSetCurrentIM(&ours));
    EXPECT_EQ(platform::ReadDefaultInputMethod().value_or(CLSID{}), stock);
    EXPECT_TRUE(RestoreDefaultInputMethod());
    EXPECT_EQ(current(), stock);
    // One that is not installed cannot be made current: the panel stays.
    ASSERT_TRUE(SipSetCurrentIM(&ours));
    const CLSID missing = {0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    ASSERT_TRUE(platform::WriteDefaultInputMethod(missing));
    EXPECT_FALSE(RestoreDefaultInputMethod());
    EXPECT_EQ(current(), ours);
}

// A device without a choice boots with the installed keyboard, never the
// handheld's own, even though that one is listed too.
TEST_F(BootedShell, TheTaskMenuListsBothAndPicksOneByTap) {
    ASSERT_EQ(shell.Sip()->Current().value_or(CLSID{}), CLSID_Keyboard);
    RECT bar{};
    GetWindowRect(shell.Bar().Window(), &bar);
    const POINT left{bar.left + 20, (bar.top + bar.bottom) / 2};
    platform::InjectPen(platform::PenKind::Down, left);
    platform::InjectPen(platform::PenKind::Up, left);
    Settle();
    ASSERT_TRUE(shell.Menu().IsOpen());
    // The input methods as listed, then a separator, then "Options...".
    const auto methods = platform::ListInputMethods();
    ASSERT_EQ(methods.size(), 2u);
    int stockAt = methods[0].clsid == handheld::CLSID_StockKeyboard ? 0 : 1;
    const RECT item = shell.Menu().ItemRect(stockAt);
    const POINT middle{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    platform::InjectPen(platform::PenKind::Down, middle);
    platform::InjectPen(platform::PenKind::Up, middle);
    Settle();
    EXPECT_FALSE(shell.Menu().IsOpen());
    EXPECT_EQ(shell.Sip()->Current().value_or(CLSID{}), handheld::CLSID_StockKeyboard);
    // A tap beside an open menu only closes it.
    platform::InjectPen(platform::PenKind::Down, left);
    platform::InjectPen(platform::PenKind::Up, left);
    Settle();
    ASSERT_TRUE(shell.Menu().IsOpen());
    platform::InjectPen(platform::PenKind::Down, POINT{200, 20});
    platform::InjectPen(platform::PenKind::Up, POINT{200, 20});
    Settle();
    EXPECT_FALSE(shell.Menu().IsOpen());
    EXPECT_EQ(shell.Sip()->Current().value_or(CLSID{}), handheld::CLSID_StockKeyboard);
}

TEST_F(BootedShell, TheTaskMenuClosesWhenAnotherWindowTakesThePen) {
    shell.OpenTaskMenu();
    Settle();
    ASSERT_TRUE(shell.Menu().IsOpen());
    const HWND menu = shell.Menu().Window();
    EXPECT_EQ(GetCapture(), menu);
    SetCapture(shell.Notes().Window());
    Settle();
    EXPECT_FALSE(shell.Menu().IsOpen());
    EXPECT_FALSE(IsWindow(menu));
    ReleaseCapture();
}

}  // namespace
