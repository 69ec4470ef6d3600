// The keyboard's whole life in a fresh device, as the SIP manager drives it,
// read back from its trace file line by line.
#include <gtest/gtest.h>

#include <algorithm>

#include "keyboard/host/control_messages.h"
#include "keyboard_device.h"
#include "platform/sip/input_method_list.h"
#include "platform/sip/sip_manager.h"

using keyboard_testing::kKeyboardClass;
using keyboard_testing::KeyboardDevice;

namespace {

// Drives the keyboard from loading to unloading through the SIP manager and the SIP functions, and
// compares its trace with exact lists of lines, tick stamps included. The stamps start at 100000
// and move on only with the tests' own Sleep calls, so they can be written down beforehand. Window
// handles appear in the trace as upper-case hex and are formatted the same way here. A posted
// refresh leaves no lines until the messages are run, so the trace is read after that. The later
// tests cover loading again, the stored choice and a choice that fails.
std::string Hex(HWND window) {
    char text[16];
    std::snprintf(text, sizeof(text), "%X", HandleValue(window));
    return text;
}

// What a refresh writes when no skin is installed: the switch fails, the
// fallback to iSkin fails the same way.
// Without the installation's data the US key map is missing.
std::vector<std::string> RefreshWithoutData(const std::string& tick) {
    const std::string loading = tick + ":Loading key map \\Program Files\\Zantro Keyboard Pro\\Languages\\US.map";
    // The two attempts do not end alike: the first closes with a plain "SetMode failed", while the
    // fallback stops at its key map error. That makes eight lines in all.
    return {tick + ":Refreshing settings", tick + ":SetMode started", loading, tick + ":SetMode failed - LoadKeyMap",
            tick + ":SetMode failed",      tick + ":SetMode started", loading, tick + ":SetMode failed - LoadKeyMap"};
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

TEST(LifeCycle, LoadShowHideRefreshAndUnloadInAFreshDevice) {
    KeyboardDevice device;
    // The comparison below takes the trace from its very first line, so anything written during
    // installation would shift it.
    ASSERT_TRUE(device.Trace().empty());  // installing registers without a trace
    platform::SipManager manager;
    ASSERT_EQ(manager.LoadDefault(), S_OK);
    ASSERT_TRUE(manager.Current() && *manager.Current() == kKeyboardClass);
    // The handle is needed before the expected lines are built, because the creation line contains
    // it.
    HWND keyboard = GetWindow(manager.Window(), GW_CHILD);
    ASSERT_NE(keyboard, nullptr);

    // The callback is registered twice during loading. The first time, before Select, no "Callback
    // set" follows; that line comes only with the second call, when the window exists.
    std::vector<std::string> expected = {
        "100000:DllGetClassObject (100000)",
        "100000:DllGetClassObject - CLSID_Keyboard",
        "100000:CKeyboardFactory::QueryInterface (100000)",
        "100000:CKeyboardFactory::CreateInstance (100000)",
        "100000:CInputMethod constructor (100000)",
        "100000:CInputMethod QueryInterface (100000)",
        "100000:CInputMethod AddRef (100000)",
        "100000:CInputMethod Release (100000)",
        "100000:CInputMethod RegisterCallback (100000)",
        "100000:CInputMethod Select (100000)",
    };
    Append(expected, RefreshWithoutData("100000"));
    // Without a skin the panel is 80 high. It stands on the task bar, whose top is at 294 on this
    // 320-high screen, so its own top is 294 - 80 = 214. Forcing adds 0x4 to the flags 0x2 and
    // leaves the rectangle alone.
    Append(expected, {
                         "100000:Creating SIP window (0,0,240,80)",
                         "100000:Creation successful",
                         "100000:CreateIMWindow succeeded hWnd=" + Hex(keyboard),
                         "100000:CInputMethod RegisterCallback (100000)",
                         "100000:Callback set",
                         "100000:CInputMethod GetInfo (100000)",
                         "100000:GetInfo",
                         "100000:GetInfo: Setting rect: 0,214,240,294",
                         "100000:CInputMethod ReceiveSipInfo (100000)",
                         "100000:SetInfo: Flags:0x2, Rect:0, 214, 240, 294",
                         "100000:SetInfo: Forcing: Flags:0x6, Rect: 0, 214, 240, 294",
                     });
    EXPECT_EQ(device.Trace(), expected);

    // Shown and hidden a few seconds later.
    Sleep(4000);
    device.MarkTrace();
    ASSERT_TRUE(SipShowIM(SIPF_ON));
    // Checked before any message runs: the panel is visible as soon as the call returns.
    EXPECT_TRUE(IsWindowVisible(manager.Window()));
    ASSERT_TRUE(SipShowIM(SIPF_OFF));
    platform::RunMessagesUntilIdle();
    EXPECT_FALSE(IsWindowVisible(manager.Window()));
    // Just these two lines: showing and hiding alone do not load the settings again.
    EXPECT_EQ(device.TraceSinceMark(),
              (std::vector<std::string>{"104000:CInputMethod Showing (104000)", "104000:CInputMethod Hiding (104000)"}));

    // The options program posts a refresh.
    Sleep(1000);
    device.MarkTrace();
    ASSERT_TRUE(PostMessageW(keyboard, WM_KBD_CONTROL, KBD_REFRESH, 0));
    platform::RunMessagesUntilIdle();
    // The stamp is the sum of the pauses so far: 100000 + 4000 + 1000.
    EXPECT_EQ(device.TraceSinceMark(), RefreshWithoutData("105000"));

    // Or sets the event, which the next showing turns into a refresh.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"ZantroKbdRefreshEvent");
    SetEvent(event);
    device.MarkTrace();
    ASSERT_TRUE(SipShowIM(SIPF_ON));
    platform::RunMessagesUntilIdle();
    // The request is logged within the showing, and the refresh lines follow once the posted
    // message is handled, so the order is fixed.
    expected = {"105000:CInputMethod Showing (105000)", "105000:Posting refresh request"};
    Append(expected, RefreshWithoutData("105000"));
    EXPECT_EQ(device.TraceSinceMark(), expected);
    CloseHandle(event);

    // Another input method chosen: the keyboard goes and may be unloaded.
    Sleep(500);
    device.MarkTrace();
    // The panel is still visible from the last showing, which is why the expected lines begin with
    // Hiding. The release that destroys the object must come before the library is asked whether
    // it may go, or it would count a live instance.
    manager.Unload();
    platform::RunMessagesUntilIdle();
    EXPECT_FALSE(IsWindow(keyboard));
    EXPECT_EQ(device.TraceSinceMark(), (std::vector<std::string>{
                                           "105500:CInputMethod Hiding (105500)",
                                           "105500:CInputMethod Deselect (105500)",
                                           "105500:CInputMethod Release (105500)",
                                           "105500:CInputMethod destructor (105500)",
                                           "105500:DllCanUnloadNow, inst=0 (105500)",
                                           "105500:DllCanUnloadNow - allow unloading",
                                       }));
    // The answer in the trace is only permission; this checks that the library has really left the
    // process.
    EXPECT_EQ(GetModuleHandleW(u"ZKBDSVR.dll"), nullptr);
}

#ifdef ZKBD_BUILT_DATA_DIR
TEST(LifeCycle, WithTheDefaultSkinThePanelTakesItsSize) {
    keyboard_testing::InstallWhat what;
    what.data = true;
    KeyboardDevice device("240x320", what);
    platform::SipManager manager;
    ASSERT_EQ(manager.LoadDefault(), S_OK);
    HWND keyboard = GetWindow(manager.Window(), GW_CHILD);

    // The settings as applied at creation: from "Refreshing settings" to the
    // mode switch's success (the key map's own lines included).
    auto trace = device.Trace();
    auto first = std::find(trace.begin(), trace.end(), "100000:Refreshing settings");
    // The height of 120 comes from the skin. Had the skin failed to load, the line would not be
    // found and the assertion below would stop the test.
    auto created = std::find(trace.begin(), trace.end(), "100000:Creating SIP window (0,0,240,120)");
    ASSERT_NE(first, trace.end());
    ASSERT_NE(created, trace.end());
    const std::vector<std::string> applied(first, created);
    // Guards the accesses by index and to the last element that follow.
    ASSERT_GE(applied.size(), 3u);
    EXPECT_EQ(applied[1], "100000:SetMode started");
    EXPECT_EQ(applied.back(), "100000:SetMode succeeded");
    // Count compares messages without their stamps, so the text has none here, unlike the lines
    // searched for above.
    EXPECT_EQ(keyboard_testing::Count(applied, "Loading mode image Default_240.png"), 1);
    // The same sequence as without a skin, with the taller panel: 294 - 120 = 174 for the top.
    const std::vector<std::string> expected = {
        "100000:Creating SIP window (0,0,240,120)",
        "100000:Creation successful",
        "100000:CreateIMWindow succeeded hWnd=" + Hex(keyboard),
        "100000:CInputMethod RegisterCallback (100000)",
        "100000:Callback set",
        "100000:CInputMethod GetInfo (100000)",
        "100000:GetInfo",
        "100000:GetInfo: Setting rect: 0,174,240,294",
        "100000:CInputMethod ReceiveSipInfo (100000)",
        "100000:SetInfo: Flags:0x2, Rect:0, 174, 240, 294",
        "100000:SetInfo: Forcing: Flags:0x6, Rect: 0, 174, 240, 294",
    };
    // Compared up to the end of the trace, so nothing may be loaded after the window is created.
    EXPECT_EQ(std::vector<std::string>(created, trace.end()), expected);

    // Hidden in the text mode, shown again: nothing is loaded again.
    Sleep(3000);
    device.MarkTrace();
    manager.Show();
    manager.Hide();
    platform::RunMessagesUntilIdle();
    manager.Show();
    EXPECT_EQ(device.TraceSinceMark(),
              (std::vector<std::string>{"103000:CInputMethod Showing (103000)", "103000:CInputMethod Hiding (103000)",
                                        "103000:CInputMethod Showing (103000)"}));

    // A refresh applies the settings as creation did, and the panel, already
    // at the skin's size, keeps its place.
    device.MarkTrace();
    PostMessageW(keyboard, WM_KBD_CONTROL, KBD_REFRESH, 0);
    platform::RunMessagesUntilIdle();
    std::vector<std::string> again;
    // Only the stamp is exchanged: "100000:SetMode started" becomes "103000:SetMode started".
    // Message cuts at the first colon, so later colons in a line survive.
    for (const auto& line : applied) again.push_back("103000:" + keyboard_testing::Message(line));
    // The refresh may add no GetInfo or SetInfo lines, since the panel's size has not changed.
    EXPECT_EQ(device.TraceSinceMark(), again);
    RECT placed{};
    GetWindowRect(manager.Window(), &placed);
    EXPECT_EQ(placed.top, 174);
    EXPECT_EQ(placed.bottom, 294);
}
#endif

TEST(LifeCycle, ALibraryUnloadedLoadsAgainWithItsWindowClassesFree) {
    KeyboardDevice device;
    platform::SipManager manager;
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    manager.Show();
    manager.Unload();
    platform::RunMessagesUntilIdle();
    WNDCLASSW info{};
    // A class left registered would keep a window procedure inside the unloaded library and would
    // stand in the way of registering it at the next load.
    EXPECT_FALSE(GetClassInfoW(nullptr, u"ZKbdHint", &info));
    EXPECT_EQ(FindWindowW(u"ZKbdHint", nullptr), nullptr);
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    EXPECT_TRUE(manager.Show());
    EXPECT_NE(GetWindow(manager.Window(), GW_CHILD), nullptr);
    // The hint window is back after the second load, which also shows that the searches above used
    // the right class name and did not come up empty by mistake.
    EXPECT_NE(FindWindowW(u"ZKbdHint", nullptr), nullptr);
}

// Selecting an input method makes it current and leaves the user's default
// ("DefaultIm") as it was, so that a program can go back to it.
TEST(LifeCycle, TheChosenInputMethodIsCurrentAndTheUsersDefaultStays) {
    KeyboardDevice device;
    CLSID chosen = kKeyboardClass;
    CLSID current{};
    EXPECT_FALSE(SipGetCurrentIM(&current));
    {
        platform::SipManager manager;
        ASSERT_TRUE(SipSetCurrentIM(&chosen));
        ASSERT_TRUE(SipGetCurrentIM(&current));
        EXPECT_TRUE(current == kKeyboardClass);
        EXPECT_NE(manager.InputMethod(), nullptr);
        CLSID notAnInputMethod = IID_IInputMethod;
        EXPECT_FALSE(SipSetCurrentIM(&notAnInputMethod));
        EXPECT_FALSE(platform::ReadDefaultInputMethod().has_value());
    }
    EXPECT_FALSE(SipShowIM(SIPF_ON));  // no SIP manager runs any more
    // Without one, the current input method is the user's default: none.
    EXPECT_FALSE(SipGetCurrentIM(&current));
}

TEST(LifeCycle, AChoiceThatCannotBeLoadedKeepsTheKeyboardInUse) {
    KeyboardDevice device;
    // Another input method whose library is not on the device.
    const std::u16string broken = u"CLSID\\{11111111-2222-3333-4444-555555555555}";
    for (const auto& [path, text] : {std::pair<std::u16string, std::u16string>{broken, u"Broken"},
                                     {broken + u"\\InProcServer32", u"\\Windows\\NoSuchIm.dll"},
                                     {broken + u"\\IsSIPInputMethod", u"1"}}) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, 0, nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * 2));
        RegCloseKey(key);
    }
    platform::SipManager manager;
    CLSID keyboard = kKeyboardClass;
    ASSERT_TRUE(SipSetCurrentIM(&keyboard));
    ASSERT_TRUE(SipShowIM(SIPF_ON));

    CLSID other{};
    ASSERT_EQ(CLSIDFromString(u"{11111111-2222-3333-4444-555555555555}", &other), S_OK);
    EXPECT_FALSE(SipSetCurrentIM(&other));
    // The user keeps a panel to type on.
    ASSERT_TRUE(manager.Current());
    EXPECT_TRUE(*manager.Current() == kKeyboardClass);
    EXPECT_TRUE(manager.Visible());
    EXPECT_NE(GetWindow(manager.Window(), GW_CHILD), nullptr);
}

}  // namespace
