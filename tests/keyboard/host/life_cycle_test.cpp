// The keyboard's whole life in a fresh device, as the SIP manager drives it,
// read back from its trace file line by line.
#include <gtest/gtest.h>

#include "keyboard/host/control_messages.h"
#include "keyboard_device.h"
#include "platform/sip/sip_manager.h"

using keyboard_testing::kKeyboardClass;
using keyboard_testing::KeyboardDevice;

namespace {

std::string Hex(HWND window) {
    char text[16];
    std::snprintf(text, sizeof(text), "%X", HandleValue(window));
    return text;
}

// What a refresh writes when no skin is installed: the switch fails, the
// fallback to iSkin fails the same way.
std::vector<std::string> RefreshWithoutSkin(const std::string& tick) {
    return {tick + ":Refreshing settings",         tick + ":SetMode started", tick + ":SetMode failed - LoadSkin",
            tick + ":SetMode failed",              tick + ":SetMode started", tick + ":SetMode failed - LoadSkin"};
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

TEST(LifeCycle, LoadShowHideRefreshAndUnloadInAFreshDevice) {
    KeyboardDevice device;
    ASSERT_TRUE(device.Trace().empty());  // installing registers without a trace
    platform::SipManager manager;
    ASSERT_EQ(manager.LoadDefault(), S_OK);
    ASSERT_TRUE(manager.Current() && *manager.Current() == kKeyboardClass);
    HWND keyboard = GetWindow(manager.Window(), GW_CHILD);
    ASSERT_NE(keyboard, nullptr);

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
    Append(expected, RefreshWithoutSkin("100000"));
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
    EXPECT_TRUE(IsWindowVisible(manager.Window()));
    ASSERT_TRUE(SipShowIM(SIPF_OFF));
    platform::RunMessagesUntilIdle();
    EXPECT_FALSE(IsWindowVisible(manager.Window()));
    EXPECT_EQ(device.TraceSinceMark(),
              (std::vector<std::string>{"104000:CInputMethod Showing (104000)", "104000:CInputMethod Hiding (104000)"}));

    // The options program posts a refresh.
    Sleep(1000);
    device.MarkTrace();
    ASSERT_TRUE(PostMessageW(keyboard, WM_KBD_CONTROL, KBD_REFRESH, 0));
    platform::RunMessagesUntilIdle();
    EXPECT_EQ(device.TraceSinceMark(), RefreshWithoutSkin("105000"));

    // Or sets the event, which the next showing turns into a refresh.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"ZantroKbdRefreshEvent");
    SetEvent(event);
    device.MarkTrace();
    ASSERT_TRUE(SipShowIM(SIPF_ON));
    platform::RunMessagesUntilIdle();
    expected = {"105000:CInputMethod Showing (105000)", "105000:Posting refresh request"};
    Append(expected, RefreshWithoutSkin("105000"));
    EXPECT_EQ(device.TraceSinceMark(), expected);
    CloseHandle(event);

    // Another input method chosen: the keyboard goes and may be unloaded.
    Sleep(500);
    device.MarkTrace();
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
    EXPECT_EQ(GetModuleHandleW(u"ZKBDSVR.dll"), nullptr);
}

TEST(LifeCycle, ALibraryUnloadedLoadsAgainWithItsWindowClassesFree) {
    KeyboardDevice device;
    platform::SipManager manager;
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    manager.Show();
    manager.Unload();
    platform::RunMessagesUntilIdle();
    WNDCLASSW info{};
    EXPECT_FALSE(GetClassInfoW(nullptr, u"ZKbdHint", &info));
    EXPECT_EQ(FindWindowW(u"ZKbdHint", nullptr), nullptr);
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    EXPECT_TRUE(manager.Show());
    EXPECT_NE(GetWindow(manager.Window(), GW_CHILD), nullptr);
    EXPECT_NE(FindWindowW(u"ZKbdHint", nullptr), nullptr);
}

TEST(LifeCycle, TheChosenInputMethodIsKeptInTheRegistry) {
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
    }
    EXPECT_FALSE(SipShowIM(SIPF_ON));  // no SIP manager runs any more
    ASSERT_TRUE(SipGetCurrentIM(&current));
    EXPECT_TRUE(current == kKeyboardClass);
}

}  // namespace
