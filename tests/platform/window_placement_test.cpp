/*
 * Checks where windows end up: their stacking order, position and size, the client area inside
 * their frames, and the mapping of points between windows and the screen. Stacking is read back by
 * enumerating the top-level windows after each change, so every expected list runs from the top
 * down and depends on the steps before it. Size and frame checks compare window and client
 * rectangles with the messages sent.
 */
#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {

class WindowPlacement : public WindowTest {};

std::vector<HWND> TopLevelOrder() {
    std::vector<HWND> out;
    // The lambda must convert to a plain callback and cannot capture, so the vector travels
    // through the LPARAM. Returning TRUE keeps the enumeration going.
    EnumWindows([](HWND h, LPARAM l) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&out));
    return out;
}

TEST_F(WindowPlacement, TopmostWindowsStayAboveTheOthers) {
    HWND a = Make(WS_VISIBLE, {0, 0, 50, 50});
    HWND b = Make(WS_VISIBLE, {0, 0, 50, 50});
    HWND top = Make(WS_VISIBLE | WS_POPUP, {0, 0, 50, 50}, nullptr, WS_EX_TOPMOST);
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{top, b, a}));
    // HWND_TOP raises a window only within its own group, so a passes b but stays below the
    // topmost window.
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{top, a, b}));
    // This moves b into the topmost group, in front of the one already there, and sets the style
    // bit. HWND_NOTOPMOST later puts it at the head of the ordinary windows.
    SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{b, top, a}));
    EXPECT_TRUE(GetWindowLongW(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{top, b, a}));
    // Sending a topmost window to the bottom takes it out of its group; otherwise it could not lie
    // below a and b.
    SetWindowPos(top, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{b, a, top}));
    EXPECT_EQ(WindowFromPoint({10, 10}), b);
    // NOZORDER keeps the order whatever the insert-after window says.
    SetWindowPos(top, HWND_TOPMOST, 5, 5, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{b, a, top}));
}

TEST_F(WindowPlacement, OwnedWindowsStayAboveTheirOwner) {
    HWND owner = Make(WS_VISIBLE, {0, 0, 50, 50});
    HWND dialog = Make(WS_VISIBLE | WS_POPUP, {0, 0, 20, 20}, owner);
    HWND other = Make(WS_VISIBLE, {0, 0, 50, 50});
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{other, dialog, owner}));
    // Raising the owner lifts its dialog along with it, and sinking the owner takes the dialog
    // down too. In both cases the dialog stays directly above.
    SetForegroundWindow(owner);
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{dialog, owner, other}));
    SetWindowPos(owner, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(TopLevelOrder(), (std::vector<HWND>{other, dialog, owner}));
}

TEST_F(WindowPlacement, SetWindowPosFlagsAndTheMessagesItSends) {
    HWND w = Make(0, {10, 20, 110, 70});
    Log().clear();
    // SWP_NOSIZE makes the zero sizes meaningless: the window keeps its width of 100, so its right
    // edge becomes 30 + 100 = 130. With SWP_NOACTIVATE it is shown but not made active.
    SetWindowPos(w, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right, 130);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(Count(w, WM_WINDOWPOSCHANGED), 1);
    EXPECT_EQ(Count(w, WM_MOVE), 1);
    EXPECT_EQ(Count(w, WM_SIZE), 0);
    Log().clear();
    // This call leaves out SWP_NOACTIVATE, so it activates the window as well as resizing it.
    // There is no frame, so WM_SIZE carries the full 60 by 30.
    SetWindowPos(w, nullptr, 0, 0, 60, 30, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.right - r.left, 60);
    ASSERT_EQ(Count(w, WM_SIZE), 1);
    for (const auto& m : Log())
        if (m.message == WM_SIZE) {
            EXPECT_EQ(m.lParam, MAKELPARAM(60, 30));
        }
    EXPECT_EQ(Count(w, WM_MOVE), 0);
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(platform::WindowSurface(w)->width, 60);
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    Log().clear();
    // ShowWindow returns whether the window was visible before the call, not whether it succeeded:
    // FALSE here, then TRUE when it is hidden again.
    EXPECT_FALSE(ShowWindow(w, SW_SHOWNOACTIVATE));
    EXPECT_EQ(MessagesOf(w).front(), static_cast<UINT>(WM_SHOWWINDOW));
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
}

TEST_F(WindowPlacement, ClientAreasLoseTheirFrames) {
    // Unequal border sizes are set so that mixing up width and height would show. On a window of
    // 100 by 80, a border takes 2 * 2 across and 2 * 3 down, leaving 96 by 74. The client edge
    // takes twice that, leaving 92 by 68.
    auto p = device_.device().profile();
    p.borderWidth = 2;
    p.borderHeight = 3;
    device_.device().SetProfile(p);
    struct Case {
        DWORD style, exStyle;
        RECT client;
    } cases[] = {
        {0, 0, {0, 0, 100, 80}},
        {WS_BORDER, 0, {0, 0, 96, 74}},
        {WS_CAPTION, 0, {0, 0, 96, 80 - 6 - p.taskBarHeight}},
        {WS_BORDER | WS_VSCROLL, 0, {0, 0, 96 - GetSystemMetrics(SM_CXVSCROLL), 74}},
        {0, WS_EX_CLIENTEDGE, {0, 0, 92, 68}},
    };
    for (const auto& c : cases) {
        HWND w = Make(c.style, {10, 20, 110, 100}, nullptr, c.exStyle);
        RECT r;
        GetClientRect(w, &r);
        EXPECT_TRUE(EqualRect(&r, &c.client)) << c.style << " " << r.right << "x" << r.bottom;
        RECT adjusted = c.client;
        // Going back from client to window size must give the original width of 100 in every case,
        // the one with a scroll bar included.
        AdjustWindowRectEx(&adjusted, c.style, FALSE, c.exStyle);
        EXPECT_EQ(adjusted.right - adjusted.left, 100);
        DestroyWindow(w);
    }
}

TEST_F(WindowPlacement, PointsMoveBetweenClientAreasAndTheScreen) {
    HWND parent = Make(WS_VISIBLE | WS_BORDER, {10, 20, 110, 120});
    HWND child = Make(WS_CHILD | WS_VISIBLE, {5, 6, 25, 26}, parent);
    POINT p{1, 2};
    ClientToScreen(child, &p);
    // The sum is the parent's left edge, its border, the child's offset and the point itself.
    // Going back to the parent removes the first two: 17 - 11 = 6 and 29 - 21 = 8.
    EXPECT_EQ(p.x, 10 + 1 + 5 + 1);
    EXPECT_EQ(p.y, 20 + 1 + 6 + 2);
    ScreenToClient(parent, &p);
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 8);
    POINT q[2] = {{0, 0}, {3, 3}};
    // Between the two client areas only the child's offset (5, 6) counts, so (3, 3) becomes (8,
    // 9).
    MapWindowPoints(child, parent, q, 2);
    EXPECT_EQ(q[1].x, 8);
    EXPECT_EQ(q[1].y, 9);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 16);
    EXPECT_EQ(r.top, 27);
    EXPECT_EQ(WindowFromPoint({17, 28}), child);
    EXPECT_EQ(WindowFromPoint({12, 22}), parent);
    EXPECT_EQ(WindowFromPoint({200, 200}), nullptr);
}

}  // namespace
