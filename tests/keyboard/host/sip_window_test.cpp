// The SIP window's geometry and control messages, with no skin installed.
#include <gtest/gtest.h>

#include <cstring>

#include "keyboard/host/control_messages.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard_device.h"
#include "platform/sip/sip_manager.h"

using keyboard_testing::Count;
using keyboard_testing::kKeyboardClass;
using keyboard_testing::KeyboardDevice;

namespace {

// Loads the keyboard class into a SipManager on a simulated device and checks where its panel sits
// and how it answers messages. A test reaches the keyboard through two steps: the child of the
// manager's window, then the KeyboardWindow pointer in that child's user data. The Placement
// fixture does the loading, and its tests propose rectangles or send messages and then look at the
// journal, the trace or the live state. Rectangles are compared as text. Where loading has already
// written to the trace, a test marks it first and judges what comes after the mark.
HWND KeyboardWindowOf(const platform::SipManager& manager) { return GetWindow(manager.Window(), GW_CHILD); }

// The result points at the live object, not at a copy, so a field read after SendMessageW shows
// what that message did.
KeyboardWindow* StateOf(HWND window) { return reinterpret_cast<KeyboardWindow*>(GetWindowLongW(window, GWL_USERDATA)); }

// RECT has no comparison operator. As text, a failed EXPECT_EQ also prints all four edges of both
// sides.
std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

struct ScreenCase {
    const char* profile;
    bool taskBar;
    // In screen coordinates, since it is compared with GetWindowRect as well as with the
    // keyboard's answer.
    RECT expected;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScreenCase. Without it a failing case is shown as raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.profile << (c.taskBar ? " with task bar" : ""); }

class DefaultPanel : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(DefaultPanel, SitsCentredAboveTheTaskBarBeforeAnySkin) {
    keyboard_testing::InstallWhat what;
    what.taskBar = GetParam().taskBar;
    KeyboardDevice device(GetParam().profile, what);
    platform::SipManager manager;
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    IMINFO info{};
    // The structure's size is filled in before the call, as is usual for Windows structures. The
    // flags get a known value so that the check below can tell whether GetInfo touched them.
    info.cbSize = sizeof(info);
    info.fdwFlags = SIPF_ON;
    ASSERT_EQ(manager.InputMethod()->GetInfo(&info), S_OK);
    EXPECT_EQ(RectText(info.rcSipRect), RectText(GetParam().expected));
    // The caller's flags come back as they were.
    EXPECT_EQ(info.fdwFlags, SIPF_ON);
    // The SIP manager put its window there.
    RECT placed{};
    GetWindowRect(manager.Window(), &placed);
    EXPECT_EQ(RectText(placed), RectText(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Screens, DefaultPanel,
                         ::testing::Values(ScreenCase{"240x320", true, {0, 214, 240, 294}},
                                           ScreenCase{"480x640", true, {0, 428, 480, 588}},
                                           // Without a task bar: small icon + 10 borders.
                                           ScreenCase{"240x320", false, {0, 214, 240, 294}},
                                           ScreenCase{"480x640", false, {0, 428, 480, 588}}));

TEST(DefaultPanel, TheTaskBarWindowGivesTheStripKeptFree) {
    keyboard_testing::InstallWhat what;
    // The device brings no task bar of its own, so the strip can come from the window made below.
    what.taskBar = false;
    KeyboardDevice device("240x320", what);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"HHTaskBar";
    // Registered already when an earlier test of this process made a task bar.
    RegisterClassW(&wc);
    // The bar must exist before Load, because the rectangle is read right after it. Its top edge
    // is 290, not the 294 of the default strip, so the panel's bottom lands on 290 and its top on
    // 290 - 80 = 210. A result of 214 to 294 would mean the window was not found.
    HWND bar = CreateWindowExW(0, u"HHTaskBar", u"", WS_POPUP | WS_VISIBLE, 0, 290, 240, 30, nullptr, nullptr, nullptr,
                               nullptr);
    ASSERT_NE(bar, nullptr);
    platform::SipManager manager;
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    EXPECT_EQ(RectText(manager.ImInfo().rcSipRect), "0,210,240,290");
}

// Googletest builds a new fixture for each test, so a rectangle or flag changed by one test does
// not reach the next.
class Placement : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // window without checking it again.
        ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
        window = KeyboardWindowOf(manager);
        ASSERT_NE(window, nullptr);
    }
    // Members are built in this order and destroyed in reverse: the device is there before the
    // manager and outlives it.
    KeyboardDevice device;
    platform::SipManager manager;
    HWND window = nullptr;
    // The keyboard's own rectangle on this device, the same as the 240x320 case of DefaultPanel.
    const RECT own{0, 214, 240, 294};
};

TEST_F(Placement, TheFirstLayoutIsAnsweredWithDockedAndLocked) {
    // The SIP manager proposed docked only; the keyboard forced its own.
    auto rects = KeyboardDevice::Journal("sip-rect");
    // Calling back() on an empty vector is undefined, hence the fatal check first.
    ASSERT_FALSE(rects.empty());
    // Flags 6 are SIPF_DOCKED (2) and SIPF_LOCKED (4) together.
    EXPECT_NE(rects.back().find("\"left\":0,\"top\":214,\"right\":240,\"bottom\":294,\"flags\":6"), std::string::npos)
        << rects.back();
    EXPECT_EQ(manager.ImInfo().fdwFlags & (SIPF_DOCKED | SIPF_LOCKED), SIPF_DOCKED | SIPF_LOCKED);
}

TEST_F(Placement, DockedAndLockedAtItsOwnRectangleIsAccepted) {
    const size_t before = KeyboardDevice::Journal("sip-rect").size();
    // Loading has already written to the trace; the mark leaves that out of the comparison below.
    device.MarkTrace();
    EXPECT_EQ(manager.Propose(SIPF_ON | SIPF_DOCKED | SIPF_LOCKED, own), S_OK);
    // No new journal entry means that the keyboard did not answer with a rectangle of its own. The
    // trace agrees: it holds the notification and no SetInfo line.
    EXPECT_EQ(KeyboardDevice::Journal("sip-rect").size(), before);
    EXPECT_EQ(keyboard_testing::Messages(device.TraceSinceMark()),
              std::vector<std::string>{"CInputMethod ReceiveSipInfo (100000)"});
}

struct Proposal {
    DWORD flags;
    RECT rect;
    // The flags expected in the forced answer, as one hexadecimal digit that fits both the journal
    // and the trace. SIPF_ON is carried over from the proposal: 7 with it, 6 without.
    const char* forcedFlags;
};

void PrintTo(const Proposal& p, std::ostream* os) {
    *os << "flags " << p.flags << " at " << RectText(p.rect);
}

// WithParamInterface adds the parameter without a second ::testing::Test base, so the SetUp of
// Placement is used as it is.
class OtherPlacements : public Placement, public ::testing::WithParamInterface<Proposal> {};

TEST_P(OtherPlacements, AreForcedBackAtOnce) {
    const Proposal p = GetParam();
    const size_t before = KeyboardDevice::Journal("sip-rect").size();
    device.MarkTrace();
    manager.Propose(p.flags, p.rect);
    auto rects = KeyboardDevice::Journal("sip-rect");
    // Exactly one more entry: the forced rectangle is accepted when it comes back and does not set
    // off another round.
    ASSERT_EQ(rects.size(), before + 1);
    EXPECT_NE(rects.back().find(std::string("\"left\":0,\"top\":214,\"right\":240,\"bottom\":294,\"flags\":") +
                                p.forcedFlags),
              std::string::npos)
        << rects.back();
    // The trace shows the proposal as it came in, then the forced answer. The casts are there
    // because the fields of RECT are LONG while %d expects int.
    char given[128];
    std::snprintf(given, sizeof(given), "SetInfo: Flags:0x%X, Rect:%d, %d, %d, %d", p.flags,
                  static_cast<int>(p.rect.left), static_cast<int>(p.rect.top), static_cast<int>(p.rect.right),
                  static_cast<int>(p.rect.bottom));
    EXPECT_EQ(Count(device.TraceSinceMark(), given), 1);
    char forced[128];
    std::snprintf(forced, sizeof(forced), "SetInfo: Forcing: Flags:0x%s, Rect: 0, 214, 240, 294", p.forcedFlags);
    EXPECT_EQ(Count(device.TraceSinceMark(), forced), 1);
    // The window itself must end at the keyboard's rectangle, not just the record of it.
    RECT placed{};
    GetWindowRect(manager.Window(), &placed);
    EXPECT_EQ(RectText(placed), "0,214,240,294");
}

// The first two differ from the accepted placement in their flags alone, the last in its rectangle
// alone (94 pixels high, not 80). Either difference is enough to be forced back.
INSTANTIATE_TEST_SUITE_P(
    Proposals, OtherPlacements,
    ::testing::Values(Proposal{SIPF_ON, {0, 214, 240, 294}, "7"},                       // floating
                      Proposal{SIPF_ON | SIPF_DOCKED, {0, 214, 240, 294}, "7"},         // not locked
                      Proposal{SIPF_DOCKED | SIPF_LOCKED, {0, 100, 240, 180}, "6"},     // dragged
                      Proposal{SIPF_ON | SIPF_DOCKED | SIPF_LOCKED, {0, 200, 240, 294}, "7"}));  // taller

TEST_F(Placement, AnUnknownSubCommandAnswersOneAndChangesNothing) {
    device.MarkTrace();
    // A copy by value, so that the comparison at the end would notice a change in the live
    // structure.
    const IMINFO before = StateOf(window)->imInfo;
    // The answer 1 proves little, as KBD_SET_CALLBACK2 is answered with 1 too. The empty trace and
    // the unchanged imInfo show that nothing was done.
    EXPECT_EQ(SendMessageW(window, WM_KBD_CONTROL, 5, 0), 1);
    EXPECT_EQ(SendMessageW(window, WM_KBD_CONTROL, 99, 12345), 1);
    EXPECT_TRUE(device.TraceSinceMark().empty());
    EXPECT_EQ(std::memcmp(&before, &StateOf(window)->imInfo, sizeof(IMINFO)), 0);
}

TEST_F(Placement, APenOutsideTheWindowWhileCapturedGivesNegativeCoordinates) {
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-5, -7));
    EXPECT_EQ(GetCapture(), window);
    EXPECT_EQ(StateOf(window)->pen.penDownX, -5);
    EXPECT_EQ(StateOf(window)->pen.penDownY, -7);
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(-30, 4));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(StateOf(window)->pen.penDownX, 0);
}

TEST_F(Placement, TheSecondCallbackIsOnlyKept) {
    // Just an address to recognise: the test compares the pointer and expects no call through it.
    int marker = 0;
    EXPECT_EQ(SendMessageW(window, WM_KBD_CONTROL, KBD_SET_CALLBACK2, reinterpret_cast<LPARAM>(&marker)), 1);
    EXPECT_EQ(StateOf(window)->secondCallback, &marker);
    EXPECT_EQ(Count(device.Trace(), "Callback2 set"), 1);
}

TEST_F(Placement, TheVersionIsWrittenAtEveryCreation) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, 0, &key), ERROR_SUCCESS);
    // The size goes in as the room in the buffer and comes out as the bytes written, so it needs
    // its value before the query.
    DWORD version = 0, size = sizeof(version), type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"Version", nullptr, &type, reinterpret_cast<BYTE*>(&version), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(version, 521u);
}

TEST_F(Placement, HidingAndShowingInTheTextModeSwitchesNothing) {
    device.MarkTrace();
    manager.Show();
    manager.Hide();
    // Lets messages still waiting after Hide be handled before the keyboard is shown again.
    platform::RunMessagesUntilIdle();
    manager.Show();
    EXPECT_EQ(Count(device.TraceSinceMark(), "SetMode started"), 0);
    EXPECT_TRUE(IsWindowVisible(manager.Window()));
}

TEST_F(Placement, ARotationThatKeepsTheOrientationReloadsNothing) {
    device.MarkTrace();
    // The screen has not changed since loading, so the message must leave no trace line at all.
    SendMessageW(window, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
    EXPECT_TRUE(device.TraceSinceMark().empty());
}

}  // namespace
