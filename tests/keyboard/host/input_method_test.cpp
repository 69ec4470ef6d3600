// The input-method object driven by the SIP manager: icons, the refresh
// event, the callback, the options program.
#include <gtest/gtest.h>

#include <algorithm>

#include "keyboard/host/control_messages.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard_device.h"
#include "platform/sip/sip_manager.h"

using keyboard_testing::Count;
using keyboard_testing::kKeyboardClass;
using keyboard_testing::KeyboardDevice;
using keyboard_testing::Messages;

namespace {

// Drives the keyboard's input method through platform::SipManager and judges it by what shows
// outside it: icon lists, windows, trace lines, the callback's reference count and the journal of
// started programs. Each test makes a KeyboardDevice before the manager. A successful Load has
// already selected the method, so the keyboard window is then a child of the manager's window.
// MarkTrace goes before the action, so that TraceSinceMark holds only what that action wrote.
// Posted work waits for RunMessagesUntilIdle, which lets a test tell a request from its execution.
HWND KeyboardWindowOf(const platform::SipManager& manager) { return GetWindow(manager.Window(), GW_CHILD); }

struct IconCase {
    const char* profile;
    // Side in pixels of the narrow icon; the wide icon has the same height and twice the width, so
    // 32 stands for 32x32 and 64x32.
    int square;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IconCase; a failing case then prints its profile instead of raw bytes.
void PrintTo(const IconCase& c, std::ostream* os) { *os << c.profile; }

class Icons : public ::testing::TestWithParam<IconCase> {};

TEST_P(Icons, FollowTheSmallIconWidth) {
    KeyboardDevice device(GetParam().profile);
    platform::SipManager manager;
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    IMINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_EQ(manager.InputMethod()->GetInfo(&info), S_OK);
    const int s = GetParam().square;
    int cx = 0, cy = 0;
    auto narrow = static_cast<HIMAGELIST>(info.hImageNarrow);
    auto wide = static_cast<HIMAGELIST>(info.hImageWide);
    EXPECT_EQ(ImageList_GetImageCount(narrow), 1);
    ASSERT_TRUE(ImageList_GetIconSize(narrow, &cx, &cy));
    EXPECT_EQ(cx, s);
    EXPECT_EQ(cy, s);
    EXPECT_EQ(ImageList_GetImageCount(wide), 1);
    ASSERT_TRUE(ImageList_GetIconSize(wide, &cx, &cy));
    EXPECT_EQ(cx, 2 * s);
    EXPECT_EQ(cy, s);
    // Magenta is left out: the corner of the icon is transparent.
    auto image = platform::ImageListImage(narrow, 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Pixel(0, 0)[3], 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, Icons, ::testing::Values(IconCase{"240x320", 16}, IconCase{"480x640", 32}));

TEST(RefreshEvent, ShowingTurnsASetEventIntoOneRefresh) {
    KeyboardDevice device;
    platform::SipManager manager;
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    IInputMethod* method = manager.InputMethod();

    // First of three rounds: with the event not set, Showing leaves its own trace line and nothing
    // else, even after the messages have run.
    device.MarkTrace();
    method->Showing();
    platform::RunMessagesUntilIdle();
    EXPECT_EQ(Messages(device.TraceSinceMark()), std::vector<std::string>{"CInputMethod Showing (100000)"});

    // The options program sets the event when it cannot post to the window.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"ZantroKbdRefreshEvent");
    ASSERT_NE(event, nullptr);
    // Creating an event under a name in use opens the existing object, so this error proves that
    // the input method made the event first and that both sides share it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    SetEvent(event);
    device.MarkTrace();
    method->Showing();
    // Read before the messages run: the request is posted by now, but the refresh itself must not
    // have happened inside Showing.
    auto posted = Messages(device.TraceSinceMark());
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1], "Posting refresh request");
    platform::RunMessagesUntilIdle();
    EXPECT_EQ(Count(device.TraceSinceMark(), "Refreshing settings"), 1);

    // Third round: the previous Showing used up the signal, so without another SetEvent there is
    // no second refresh.
    device.MarkTrace();
    method->Showing();
    platform::RunMessagesUntilIdle();
    EXPECT_EQ(Count(device.TraceSinceMark(), "Posting refresh request"), 0);
    EXPECT_EQ(Count(device.TraceSinceMark(), "Refreshing settings"), 0);
    CloseHandle(event);
}

TEST(RefreshEvent, ASetEventWithoutAWindowIsConsumedAndShowingGoesOn) {
    KeyboardDevice device;
    platform::SipManager manager;
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    IInputMethod* method = manager.InputMethod();
    // Destroys the keyboard window, so that Showing has nowhere to post a refresh request.
    method->Deselect();
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"ZantroKbdRefreshEvent");
    SetEvent(event);
    device.MarkTrace();
    EXPECT_EQ(method->Showing(), S_OK);
    EXPECT_EQ(Count(device.TraceSinceMark(), "Posting refresh request"), 0);
    // A zero timeout only polls. WAIT_TIMEOUT means Showing has already reset the event, so the
    // old signal cannot cause a refresh at a later Showing.
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(event);
}

TEST(Callback, RegisteringTheSameCallbackTwiceTakesOneReference) {
    KeyboardDevice device;
    platform::SipManager manager;
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    // Load has registered the manager's callback once, which accounts for this one reference.
    EXPECT_EQ(manager.Callback().References(), 1);
    device.MarkTrace();
    auto* callback = const_cast<platform::SipCallback*>(&manager.Callback());
    manager.InputMethod()->RegisterCallback(callback);
    // The second registration is carried out and traced, yet the count stays at 1; an extra
    // reference here would keep the count above 0 after Unload.
    EXPECT_EQ(manager.Callback().References(), 1);
    EXPECT_EQ(Count(device.TraceSinceMark(), "Callback set"), 1);
    manager.Unload();
    // The object let go of it when it was destroyed.
    EXPECT_EQ(manager.Callback().References(), 0);
}

TEST(Deselect, WithoutAWindowOnlyDropsTheIconsAndMayRunTwice) {
    KeyboardDevice device;
    platform::SipManager manager;
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    IInputMethod* method = manager.InputMethod();
    EXPECT_EQ(method->Deselect(), S_OK);
    EXPECT_EQ(KeyboardWindowOf(manager), nullptr);
    // With the window already gone, a repeated Deselect must still report success.
    EXPECT_EQ(method->Deselect(), S_OK);
    // A later Select makes a fresh window.
    EXPECT_EQ(method->Select(manager.Window()), S_OK);
    EXPECT_NE(KeyboardWindowOf(manager), nullptr);
}

TEST(Select, FailsWhenTheWindowClassCannotBeRegistered) {
    KeyboardDevice device;
    // Window classes belong to a module, so the blocking class has to be registered under the
    // keyboard library's own instance to clash with the one it registers itself.
    HMODULE library = LoadLibraryW(device.LibraryPath().c_str());
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = library;
    wc.lpszClassName = u"ZantroKeyboard";
    ASSERT_TRUE(RegisterClassW(&wc));
    {
        // The inner scope destroys the manager before the class is unregistered and the library
        // reference is given back.
        platform::SipManager manager;
        EXPECT_EQ(manager.Load(kKeyboardClass), E_FAIL);
        EXPECT_EQ(manager.InputMethod(), nullptr);
    }
    auto trace = Messages(device.Trace());
    auto select = std::find(trace.begin(), trace.end(), "CInputMethod Select (100000)");
    ASSERT_NE(select, trace.end());
    // Three successive lines show the order of the failure: Select starts, RegisterClass reports
    // 0x582 (1410, the class already exists), and window creation gives up with a null handle.
    EXPECT_EQ(std::vector<std::string>(select, select + 3),
              (std::vector<std::string>{"CInputMethod Select (100000)", "RegisterClass failed (Err:0x582)",
                                        "CreateIMWindow failed hWnd=0"}));
    UnregisterClassW(u"ZantroKeyboard", library);
    FreeLibrary(library);
}

TEST(Select, AgainWithoutDeselectReplacesTheWindow) {
    KeyboardDevice device;
    platform::SipManager manager;
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    HWND first = KeyboardWindowOf(manager);
    EXPECT_EQ(manager.InputMethod()->Select(manager.Window()), S_OK);
    // GW_CHILD gives only the topmost child, so a leftover first window could hide behind the new
    // one; its handle is tested directly.
    EXPECT_FALSE(IsWindow(first));
    EXPECT_NE(KeyboardWindowOf(manager), nullptr);
}

TEST(Options, UserOptionsStartsTheOptionsProgramAtOnceWithBothWindows) {
    KeyboardDevice device;
    platform::SipManager manager;
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    HWND owner = manager.Window();
    ASSERT_EQ(manager.ShowOptions(owner), S_OK);
    // Read without running messages in between: the program must have been started inside
    // ShowOptions, not by a posted message.
    auto started = KeyboardDevice::Journal("process");
    ASSERT_EQ(started.size(), 1u);
    // The text needs at most 36 bytes: 19 fixed characters, two handles of up to 8 hex digits and
    // the terminator.
    char expected[64];
    // The quotes around the value make the search match the whole command line: the owner after -p
    // and the keyboard window after -h, both in hex without a prefix.
    std::snprintf(expected, sizeof(expected), "\"cmdline\":\"-p:%x -h:%x\"", HandleValue(owner),
                  HandleValue(KeyboardWindowOf(manager)));
    EXPECT_NE(started[0].find(expected), std::string::npos) << started[0];
    EXPECT_NE(started[0].find("ZKbdOpt.exe"), std::string::npos) << started[0];
}

TEST(Options, WithoutAnInstallationFolderNothingStarts) {
    KeyboardDevice device;
    // The installation folder is read from this key, so it is removed before the input method is
    // loaded.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zantro Keyboard Pro");
    platform::SipManager manager;
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    // Having no program to start is not an error for the caller: the result is still S_OK, and
    // only the empty journal shows that nothing ran.
    EXPECT_EQ(manager.ShowOptions(nullptr), S_OK);
    EXPECT_TRUE(KeyboardDevice::Journal("process").empty());
}

}  // namespace
