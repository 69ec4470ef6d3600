// The SIP manager's callback: what an input method sends reaches the focused
// window of the program in front, and the journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "platform/device/journal.h"
#include "platform/sip/sip_manager.h"
#include "platform/window/drive.h"
#include "tests/support/temp_device.h"

namespace {

// One recorded message. The lParam isn't kept, as the tests compare only the message and its key
// or character.
struct Received {
    UINT message;
    WPARAM wParam;
};
// Global because a window procedure is a plain function that gets no pointer to the fixture. SetUp
// has to empty it, or messages of an earlier test would be counted.
std::vector<Received> received;

// Serves both the top window and its child. It notes only character and key messages, then passes
// everything on, so default handling still takes place.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR || message == WM_KEYDOWN || message == WM_KEYUP) received.push_back({message, wParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

class SipCallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        received.clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = u"Notes";
        RegisterClassW(&wc);
        notes = CreateWindowExW(0, u"Notes", u"Notes", WS_POPUP | WS_VISIBLE, 0, 0, 240, 200, nullptr, nullptr,
                                nullptr, nullptr);
        text = CreateWindowExW(0, u"Notes", u"", WS_CHILD | WS_VISIBLE, 0, 0, 240, 100, notes, nullptr, nullptr,
                               nullptr);
        // Focus is set last because activating a top-level window can move it. The child then is
        // the focused window that input should reach.
        SetForegroundWindow(notes);
        SetFocus(text);
    }
    // Runs before the manager and the device are destroyed, so the windows go while both still
    // exist.
    void TearDown() override { platform::DestroyThreadWindows(); }

    static int Lines(const std::string& kind) {
        int n = 0;
        // The closing quote is part of the pattern, so a longer kind with the same beginning isn't
        // counted. Each match adds 1.
        for (const auto& line : platform::JournalLines()) n += line.find("\"kind\":\"" + kind + "\"") != std::string::npos;
        return n;
    }

    // Declared before the manager, so it is constructed first and destroyed last.
    testing_support::TempDevice device;
    platform::SipManager manager;
    HWND notes = nullptr;
    HWND text = nullptr;
};

TEST_F(SipCallbackTest, CharactersReachTheFocusedWindowAndTheJournal) {
    // Callback() gives a const reference, while the interface methods are called on a non-const
    // object.
    IIMCallback& callback = const_cast<platform::SipCallback&>(manager.Callback());
    UINT shift = 0;
    UINT chars[] = {u'h', u'\u00e9'};
    EXPECT_EQ(callback.SendCharEvents('H', KeyStateDownFlag, 2, &shift, chars), S_OK);
    EXPECT_EQ(callback.SendCharEvents('H', 0, 0, &shift, chars), S_OK);  // the key's release types nothing
    platform::RunMessagesUntilIdle();
    // Two WM_CHAR and one WM_KEYUP: a press that carries characters yields those characters and no
    // WM_KEYDOWN.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(received[0].wParam, static_cast<WPARAM>(u'h'));
    EXPECT_EQ(received[1].wParam, static_cast<WPARAM>(0xE9));
    EXPECT_EQ(received[2].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(received[2].wParam, static_cast<WPARAM>('H'));
    EXPECT_EQ(Lines("sip-char"), 2);
    bool found = false;
    for (const auto& line : platform::JournalLines())
        found |= line.find("\"kind\":\"sip-char\",\"char\":233") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(SipCallbackTest, CharEventsWithoutCharactersAreTheKeyWithItsFlags) {
    IIMCallback& callback = const_cast<platform::SipCallback&>(manager.Callback());
    UINT shift = 0;
    UINT none = 0;
    // A count of 0 means there are no characters to type, so the key itself is sent; the down flag
    // decides between press and release.
    EXPECT_EQ(callback.SendCharEvents(VK_LEFT, KeyStateDownFlag | KeyShiftAnyShiftFlag, 0, &shift, &none), S_OK);
    EXPECT_EQ(callback.SendCharEvents(VK_LEFT, 0, 0, &shift, &none), S_OK);
    platform::RunMessagesUntilIdle();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(received[0].wParam, static_cast<WPARAM>(VK_LEFT));
    EXPECT_EQ(received[1].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(Lines("sip-char"), 0);
    // The line looked for has 37, which is VK_LEFT, and 536871040, which is 0x20000080: both flags
    // of the press joined, so the shift flag is kept.
    bool flagged = false;
    for (const auto& line : platform::JournalLines())
        flagged |= line.find("\"kind\":\"sip-key\",\"vk\":37,\"up\":false,\"flags\":536871040") != std::string::npos;
    EXPECT_TRUE(flagged);
}

TEST_F(SipCallbackTest, VirtualKeysArriveAsKeyDownAndKeyUp) {
    IIMCallback& callback = const_cast<platform::SipCallback&>(manager.Callback());
    // The release is sent first on purpose: the messages must arrive in the order of the calls,
    // whatever the key's state.
    EXPECT_EQ(callback.SendVirtualKey(VK_RETURN, KEYEVENTF_KEYUP), S_OK);
    EXPECT_EQ(callback.SendVirtualKey(VK_RETURN, 0), S_OK);
    platform::RunMessagesUntilIdle();
    // The program's loop may add the WM_CHAR of the key down.
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(received[1].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(received[1].wParam, static_cast<WPARAM>(VK_RETURN));
    EXPECT_EQ(Lines("sip-key"), 2);
}

TEST_F(SipCallbackTest, SetImInfoMovesTheSipWindowAndIsJournaled) {
    IIMCallback& callback = const_cast<platform::SipCallback&>(manager.Callback());
    IMINFO info{};
    info.cbSize = sizeof(info);
    info.fdwFlags = SIPF_DOCKED | SIPF_LOCKED;
    info.rcSipRect = RECT{10, 150, 230, 294};
    EXPECT_EQ(callback.SetImInfo(&info), S_OK);
    RECT placed{};
    // The window must take over the rectangle exactly as given, in screen coordinates, 220 wide
    // and 144 high.
    GetWindowRect(manager.Window(), &placed);
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.top, 150);
    EXPECT_EQ(placed.right, 230);
    EXPECT_EQ(placed.bottom, 294);
    EXPECT_EQ(Lines("sip-rect"), 1);
    EXPECT_EQ(callback.SetImInfo(nullptr), E_POINTER);
}

TEST_F(SipCallbackTest, WithoutAnInputMethodTheCallsFail) {
    EXPECT_EQ(manager.Current(), std::nullopt);
    EXPECT_FALSE(manager.Show());
    EXPECT_FALSE(SipShowIM(SIPF_ON));
    EXPECT_EQ(manager.LoadDefault(), REGDB_E_CLASSNOTREG);
    // A well-formed identifier, but that of an interface and not of an input method's class, so
    // selecting it must fail.
    CLSID any = IID_IInputMethod;
    EXPECT_FALSE(SipSetCurrentIM(&any));
}

}  // namespace
