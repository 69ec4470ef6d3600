/*
 * Checks the life of windows and the ties between them: creation and its refusal, parents,
 * children and owners, the order of destruction, subclassing, extra bytes, text and handles. Tests
 * that care about order clear the log, act, and compare what RecordingProc wrote there with the
 * expected messages. Classes that a test registers itself are unregistered at its end, after their
 * windows are destroyed, since a class with living windows cannot go. Two tests reach further,
 * across threads and across processes that share one device.
 */
#include <algorithm>
#include <cstdio>
#include <future>
#include <thread>

#include "platform/base/utf.h"
#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {

class WindowTree : public WindowTest {};

// Handles WM_CREATE itself and passes the rest to RecordingProc, so WM_CREATE never shows in the
// log for windows of this class. A window that is not refused must be created 30 by 20, or the
// size checks here fail.
LRESULT CreateProbe(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(l);
        // Refuse windows whose creation parameter says so.
        if (cs->lpCreateParams == reinterpret_cast<void*>(0xBAD)) return -1;
        // The caller's pointer comes through CREATESTRUCTW; keeping it in the user data lets the
        // test read it back after creation.
        SetWindowLongW(h, GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        EXPECT_EQ(cs->cx, 30);
        EXPECT_EQ(cs->cy, 20);
        return 0;
    }
    return RecordingProc(h, m, w, l);
}

TEST_F(WindowTree, CreateGetsTheCreationParameterAndMinusOneFailsCreation) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = CreateProbe;
    wc.lpszClassName = u"Probe";
    ASSERT_NE(RegisterClassW(&wc), 0);
    EXPECT_EQ(RegisterClassW(&wc), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

    int object = 0;
    // Class names are matched without regard to case, so "PROBE" finds "Probe".
    HWND w = CreateWindowExW(0, u"PROBE", u"t", 0, 1, 2, 30, 20, nullptr, nullptr, nullptr, &object);
    ASSERT_TRUE(w);
    EXPECT_EQ(GetWindowLongW(w, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&object));

    // Emptied so that the first entry belongs to the window about to fail, whose handle the caller
    // never gets.
    Log().clear();
    HWND bad = CreateWindowExW(0, u"Probe", u"", 0, 0, 0, 30, 20, nullptr, nullptr, nullptr, reinterpret_cast<void*>(0xBAD));
    EXPECT_EQ(bad, nullptr);
    ASSERT_FALSE(Log().empty());  // the failed window is destroyed
    HWND failed = Log()[0].window;
    // The refused window has had WM_NCCREATE and so gets both destroy messages; the WM_CREATE
    // between them was answered by CreateProbe without being recorded.
    EXPECT_EQ(MessagesOf(failed), (std::vector<UINT>{WM_NCCREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(failed));

    EXPECT_FALSE(UnregisterClassW(u"Probe", nullptr));  // w still lives
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassW(u"Probe", nullptr));
    EXPECT_EQ(CreateWindowExW(0, u"Probe", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(WindowTree, DestroyReachesParentBeforeChildrenAndFreesChildrenFirst) {
    HWND parent = Make(WS_VISIBLE, {0, 0, 100, 100});
    HWND child = Make(WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, parent, 0, 7);
    HWND grandchild = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, child);
    // A WS_POPUP window given a parent is owned by it and is not its child, so it takes a
    // different place in the order of destruction.
    HWND owned = Make(WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}, parent);
    EXPECT_EQ(GetDlgItem(parent, 7), child);
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_TRUE(IsChild(parent, grandchild));
    EXPECT_EQ(GetParent(owned), parent);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), child);
    Log().clear();
    ASSERT_TRUE(DestroyWindow(parent));
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& r : Log())
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) order.push_back({r.window, r.message});
    // Owned windows are finished completely before the parent hears anything. Then WM_DESTROY runs
    // from the parent down while the whole tree still stands, and WM_NCDESTROY runs from the
    // innermost window up, so a parent gets its last message after its children are gone.
    std::vector<std::pair<HWND, UINT>> expected{
        {owned, WM_DESTROY},        {owned, WM_NCDESTROY},      {parent, WM_DESTROY},     {child, WM_DESTROY},
        {grandchild, WM_DESTROY},   {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY},    {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND h : {parent, child, grandchild, owned}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowTree, AWindowDestroyedWhileHandlingItsOwnMessageStaysSafe) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER) {
            // The window is gone when this returns, though its procedure is still running. The
            // calls that follow use the dead handle and must fail with plain zeros, and the 5 must
            // still reach the sender.
            DestroyWindow(h);
            EXPECT_FALSE(DestroyWindow(h));
            EXPECT_EQ(GetWindowLongW(h, GWL_USERDATA), 0);
            EXPECT_EQ(SendMessageW(h, WM_USER + 1, 0, 0), 0);
            return 5;
        }
        if (m == WM_DESTROY) {
            // During WM_DESTROY the handle is still valid; it stops being a window only later in
            // the destruction.
            EXPECT_TRUE(IsWindow(h));
        }
        return DefWindowProcW(h, m, w, l);
    };
    wc.lpszClassName = u"SelfDestroy";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, u"SelfDestroy", u"", 0, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    // Posted before the window dies and never fetched, so it is still queued when the window goes.
    PostMessageW(w, WM_USER + 2, 0, 0);
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 5);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(platform::RunMessagesUntilIdle(), 0);  // what was posted to it went with it
    UnregisterClassW(u"SelfDestroy", nullptr);
}

// A thread that ends takes its windows with it, and every window inside
// them, even one of another thread that holds windows of the ending thread.
TEST_F(WindowTree, AThreadThatEndsTakesWindowsNestedAcrossThreadsSafely) {
    // Twice, with the outer window made before and after the inner ones, so
    // that the thread meets them in either order.
    std::vector<HWND> mine, middles;
    std::promise<void> madeMiddles, nested;
    std::thread owner([&] {
        HWND first = Make(0, {0, 0, 50, 50});
        std::vector<HWND> inner;
        for (int i = 0; i < 6; ++i) inner.push_back(Make(0, {0, 0, 5, 5}));
        HWND last = Make(0, {0, 0, 50, 50});
        madeMiddles.get_future().wait();
        // outer (this thread) holds middle (the test's thread), which holds inner (this thread).
        SetParent(middles[0], first);
        SetParent(middles[1], last);
        // Even ones go into the first middle window and odd ones into the second, three each, so
        // both outer windows hold a full chain of three levels.
        for (int i = 0; i < 6; ++i) SetParent(inner[i], middles[i % 2]);
        mine = inner;
        mine.push_back(first);
        mine.push_back(last);
        nested.set_value();
    });
    middles = {Make(0, {0, 0, 20, 20}), Make(0, {0, 0, 20, 20})};
    madeMiddles.set_value();
    nested.get_future().wait();
    owner.join();
    for (HWND h : mine) EXPECT_FALSE(IsWindow(h));
    for (HWND h : middles) EXPECT_FALSE(IsWindow(h));
    // The middle windows belonged to this thread, and their end must leave nothing behind in its
    // queue.
    EXPECT_EQ(platform::RunMessagesUntilIdle(), 0);
}

TEST_F(WindowTree, AnOwnerCannotBeOwnedByItsOwnWindows) {
    HWND a = Make(WS_VISIBLE, {0, 0, 10, 10});
    HWND b = Make(WS_VISIBLE, {0, 0, 10, 10});
    HWND c = Make(WS_VISIBLE, {0, 0, 10, 10});
    // SetWindowLongW returns the former value, and 0 also stands for having had no owner. Only the
    // last error tells a refusal from a success, so it is cleared first.
    SetLastError(0);
    EXPECT_EQ(SetWindowLongW(a, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(a)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetWindow(a, GW_OWNER), nullptr);
    SetWindowLongW(b, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(a));
    SetWindowLongW(c, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(b));
    ASSERT_EQ(GetWindow(c, GW_OWNER), b);
    SetLastError(0);
    // b is owned by a and c by b, so making c the owner of a would close a ring, and a walk along
    // the owners would never end.
    EXPECT_EQ(SetWindowLongW(a, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(c)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetWindow(a, GW_OWNER), nullptr);
    // The z-order and destruction follow the owners, and end.
    EXPECT_TRUE(SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    // Owned windows stay above their owner, so raising a lifts b over it and c over b.
    EXPECT_EQ(GetTopWindow(nullptr), c);
    ASSERT_TRUE(DestroyWindow(a));
    for (HWND h : {a, b, c}) EXPECT_FALSE(IsWindow(h));
}

// Kept outside the test because a window procedure is a plain function and has no other way to
// reach the one it replaced.
WNDPROC previous = nullptr;
LRESULT Subclass(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Changes the message on the way in and the result on the way out: with wParam 1 the old
    // procedure sees 2 and returns it, which gives 102.
    if (m == WM_USER) return 100 + CallWindowProcW(previous, h, m, w + 1, l);
    return CallWindowProcW(previous, h, m, w, l);
}

TEST_F(WindowTree, SubclassingThroughTheWindowProcedureSlot) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        return m == WM_USER ? static_cast<LRESULT>(w) : DefWindowProcW(h, m, w, l);
    };
    wc.lpszClassName = u"Base";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, u"Base", u"", 0, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(SendMessageW(w, WM_USER, 1, 0), 1);
    // The swap returns the old procedure, and Subclass can call it only once it is stored, so w
    // must get no message between the two.
    previous = reinterpret_cast<WNDPROC>(SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
    EXPECT_EQ(previous, wc.lpfnWndProc);
    EXPECT_EQ(GetWindowLongW(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(Subclass));
    EXPECT_EQ(SendMessageW(w, WM_USER, 1, 0), 102);
    SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    EXPECT_EQ(SendMessageW(w, WM_USER, 1, 0), 1);
    DestroyWindow(w);
    UnregisterClassW(u"Base", nullptr);
}

TEST_F(WindowTree, ExtraBytesHoldPointersAndRefuseOutOfRangeSlots) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.cbClsExtra = sizeof(LONG_PTR);
    wc.lpszClassName = u"DialogLike";
    RegisterClassW(&wc);
    HWND d = CreateWindowExW(0, u"DialogLike", u"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    auto pointer = reinterpret_cast<LONG_PTR>(&wc);
    for (int slot : {DWL_MSGRESULT, DWL_DLGPROC, DWL_USER}) {
        // Each slot gets a different value based on a real pointer, so slots that overlapped or
        // cut off the upper half would read back wrong. The 0 returned is the slot's former
        // content, as extra bytes start zeroed.
        EXPECT_EQ(SetWindowLongW(d, slot, pointer + slot), 0);
        EXPECT_EQ(GetWindowLongPtrW(d, slot), pointer + slot) << slot;
    }
    SetLastError(0);
    // One byte before the end the offset is inside the extra bytes, but a whole LONG_PTR no longer
    // fits, so the read is refused.
    EXPECT_EQ(GetWindowLongW(d, DLGWINDOWEXTRA - 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    EXPECT_EQ(GetWindowLongW(d, GWL_STYLE) & WS_POPUP, WS_POPUP);
    // The class keeps its own values and extra bytes.
    EXPECT_EQ(GetClassLongW(d, GCL_CBWNDEXTRA), DLGWINDOWEXTRA);
    EXPECT_EQ(SetClassLongW(d, 0, pointer), 0);
    EXPECT_EQ(GetClassLongW(d, 0), pointer);
    // Replaces the procedure in the class alone. A window took its own copy when it was created,
    // as the check on d below shows.
    EXPECT_EQ(SetClassLongW(d, GCL_WNDPROC, 0), reinterpret_cast<LONG_PTR>(DefWindowProcW));
    EXPECT_EQ(SetClassLongW(d, GCL_CBWNDEXTRA, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    EXPECT_EQ(GetWindowLongW(d, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(DefWindowProcW));  // the window keeps its own
    DestroyWindow(d);
    UnregisterClassW(u"DialogLike", nullptr);
}

TEST_F(WindowTree, TextAndFindingWindowsByClassAndTitle) {
    HWND a = Make(0, {0, 0, 5, 5});
    HWND b = Make(0, {0, 0, 5, 5});
    ASSERT_TRUE(SetWindowTextW(b, u"Notes"));
    WCHAR buffer[4];
    // The buffer's size counts the terminating null, while the result does not: 4 places hold
    // "Not" and return 3. The full length is still 5.
    EXPECT_EQ(GetWindowTextW(b, buffer, 4), 3);
    EXPECT_EQ(std::u16string(buffer), u"Not");
    EXPECT_EQ(GetWindowTextLengthW(b), 5);
    EXPECT_EQ(FindWindowW(u"recorder", u"Notes"), b);
    EXPECT_EQ(FindWindowW(u"Recorder", nullptr), b);  // the newest is on top
    EXPECT_EQ(FindWindowW(u"HHTaskBar", nullptr), nullptr);
    DestroyWindow(b);
    // With b gone, the next window of the class in z-order is found.
    EXPECT_EQ(FindWindowW(u"Recorder", nullptr), a);
}

TEST_F(WindowTree, HandlesAreSmallDistinctAndNeverReusedSoon) {
    std::vector<DWORD> seen;
    for (int i = 0; i < 150; ++i) {
        HWND h = Make(0, {0, 0, 1, 1});
        DWORD v = HandleValue(h);
        EXPECT_NE(v, 0u);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), v), 0);
        seen.push_back(v);
        // Destroyed at once, so each round offers a freed handle for reuse; none may come back
        // within the 150 rounds.
        DestroyWindow(h);
    }
}

}  // namespace

namespace {

TEST_F(WindowTree, HandlesAreUniqueAcrossTheProcessesOfADevice) {
    std::string command = std::string(ZKBD_TEST_BIN_DIR) + "/window_handles 300";
    // Both programs are started before this process makes its windows, so the three can draw
    // handles at the same time.
    FILE* first = popen(command.c_str(), "r");
    FILE* second = popen(command.c_str(), "r");
    ASSERT_TRUE(first && second);
    std::vector<DWORD> values;
    for (int i = 0; i < 300; ++i) values.push_back(HandleValue(Make(0, {0, 0, 1, 1})));
    for (FILE* f : {first, second}) {
        unsigned v;
        int n = 0;
        // Reads the numbers the program prints until its output ends; the count checked below
        // shows that none was lost.
        while (std::fscanf(f, "%u", &v) == 1) {
            values.push_back(v);
            ++n;
            EXPECT_FALSE(IsWindow(HandleFromValue<HWND>(v)));  // another process's window
        }
        // pclose waits for the program and returns its status, so 0 means that it also ended well.
        EXPECT_EQ(pclose(f), 0);
        EXPECT_EQ(n, 300);
    }
    std::sort(values.begin(), values.end());
    // Sorting puts equal values side by side, so one pass finds a duplicate among the 3 * 300 =
    // 900 handles.
    EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end());
    EXPECT_EQ(values.size(), 900u);
}

}  // namespace
