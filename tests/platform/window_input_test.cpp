/*
 * Injects pen events, focus changes and scroll-bar taps, then checks which messages each window
 * receives. Injected input only queues; RunMessagesUntilIdle delivers it, and the window procedure
 * appends every message it gets to a log shared by all windows. The tests therefore clear the log
 * after creating their windows, inject, run the loop, and only then filter the log or query focus,
 * activation and scroll state.
 */
#include <climits>
#include <string>

#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {

class WindowInput : public WindowTest {};

// A window that takes the pen on pen-down, as the keyboard does.
LRESULT Capturing(HWND h, UINT m, WPARAM w, LPARAM l) {
    // The capture is taken and released before the message is recorded. The release on pen-up is
    // what gives the single WM_CAPTURECHANGED the test counts, and it leaves GetCapture null
    // afterwards.
    if (m == WM_LBUTTONDOWN) SetCapture(h);
    if (m == WM_LBUTTONUP) ReleaseCapture();
    return RecordingProc(h, m, w, l);
}

TEST_F(WindowInput, ACapturedPenOutsideTheWindowGivesNegativeCoordinates) {
    HWND w = Make(WS_VISIBLE | WS_BORDER, {50, 60, 150, 120});
    // The procedure is swapped in after creation, so it sees input but not the creation messages.
    // It still forwards to RecordingProc, without which the log would stay empty.
    SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Capturing));
    Log().clear();
    // The capture taken on pen-down holds for the input queued behind it.
    platform::InjectPen(platform::PenKind::Down, {61, 71});
    platform::InjectPen(platform::PenKind::Move, {20, 40});
    platform::InjectPen(platform::PenKind::Up, {20, 40});
    platform::RunMessagesUntilIdle();
    // The pen-down is left out here and counted separately, so pen[0] is the move and pen[1] the
    // pen-up.
    std::vector<Received> pen;
    for (const auto& r : Log())
        if (r.message == WM_MOUSEMOVE || r.message == WM_LBUTTONUP) pen.push_back(r);
    ASSERT_EQ(pen.size(), 2u);
    EXPECT_EQ(Count(w, WM_LBUTTONDOWN), 1);
    // The client area starts one border pixel inside (51, 61).
    EXPECT_EQ(GET_X_LPARAM(pen[0].lParam), -31);
    EXPECT_EQ(GET_Y_LPARAM(pen[0].lParam), -21);
    // The pen is still down during the move, so the button flag is set; by the pen-up it is gone.
    EXPECT_EQ(pen[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(pen[1].wParam, 0u);
    EXPECT_EQ(Count(w, WM_CAPTURECHANGED), 1);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowInput, WithoutCaptureThePenGoesToTheWindowUnderIt) {
    HWND w = Make(WS_VISIBLE, {50, 60, 150, 120});
    HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 30, 30}, w);
    HWND disabled = Make(WS_CHILD | WS_VISIBLE | WS_DISABLED, {40, 10, 60, 30}, w);
    Log().clear();
    using platform::PenKind;
    // There is no border, so the client area starts at (50, 60). The child covers screen x 60 to
    // 79 and the disabled one x 90 to 109, both at y 70 to 89. Thus (55, 65) hits the parent, (65,
    // 75) the child, (95, 75) the disabled child, and (20, 40) no window.
    for (auto [kind, point] : {std::pair{PenKind::Down, POINT{55, 65}}, {PenKind::Move, {20, 40}},
                               {PenKind::Up, {20, 40}}, {PenKind::Move, {55, 65}}, {PenKind::Down, {65, 75}},
                               {PenKind::Up, {95, 75}}})
        platform::InjectPen(kind, point);
    platform::RunMessagesUntilIdle();
    std::vector<std::pair<HWND, UINT>> pen;
    for (const auto& r : Log())
        if (r.message >= WM_MOUSEFIRST && r.message <= WM_MOUSELAST) pen.push_back({r.window, r.message});
    // Nothing for the moves off the window and while the pen is up; the
    // disabled child leaves its pen-up to the parent.
    std::vector<std::pair<HWND, UINT>> expected{{w, WM_LBUTTONDOWN}, {child, WM_LBUTTONDOWN}, {w, WM_LBUTTONUP}};
    EXPECT_EQ(pen, expected);
    EXPECT_EQ(Count(disabled, WM_LBUTTONUP), 0);
}

TEST_F(WindowInput, FocusAndActivationMessages) {
    HWND a = Make(WS_VISIBLE, {0, 0, 50, 50});
    HWND b = Make(WS_VISIBLE, {0, 0, 50, 50});
    // Showing a new top-level window activates it, so b, made last, has taken activation and focus
    // from a.
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    HWND edit = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, a);
    Log().clear();
    // SetFocus returns the window that had the focus before. Focusing a child also activates its
    // top-level window, which is why a gets WM_ACTIVATE.
    EXPECT_EQ(SetFocus(edit), b);
    EXPECT_EQ(GetForegroundWindow(), a);
    EXPECT_EQ(Count(b, WM_KILLFOCUS), 1);
    EXPECT_EQ(Count(a, WM_ACTIVATE), 1);
    EXPECT_EQ(Count(edit, WM_SETFOCUS), 1);
    EXPECT_EQ(GetFocus(), edit);
    // A window that never activates leaves focus and activation alone.
    HWND panel = Make(WS_VISIBLE | WS_POPUP, {0, 0, 50, 50}, nullptr, WS_EX_NOACTIVATE);
    // The panel lies over both other windows at this point, so it takes the tap itself without
    // becoming active.
    platform::InjectPen(platform::PenKind::Down, {5, 5});
    platform::InjectPen(platform::PenKind::Up, {5, 5});
    platform::RunMessagesUntilIdle();
    EXPECT_EQ(Count(panel, WM_LBUTTONDOWN), 1);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(GetActiveWindow(), a);
    // A disabled window cannot keep the focus, and no other window inherits it.
    EnableWindow(edit, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    // Destroying the active window hands activation and focus to the remaining top-level window,
    // b.
    DestroyWindow(a);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
}

}  // namespace

namespace {

TEST_F(WindowInput, TapsOnAScrollBarScrollTheWindow) {
    HWND w = Make(WS_VISIBLE | WS_VSCROLL, {0, 0, 100, 100});
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    EXPECT_EQ(SetScrollInfo(w, SB_VERT, &info, TRUE), 0);
    EXPECT_EQ(SetScrollPos(w, SB_VERT, 200, TRUE), 0);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 90);  // the last page starts at 90
    SetScrollPos(w, SB_VERT, 0, TRUE);
    // Pending paints are run off first, so that the log starts with nothing but the taps.
    platform::RunMessagesUntilIdle();
    Log().clear();
    int x = 100 - bar / 2;
    // At position 0 the thumb sits right under the up arrow, so bar + 2 lands on it.
    for (int y : {95, 60, bar + 2, 3}) {  // down arrow, track below the thumb, the thumb, up arrow
        platform::InjectPen(platform::PenKind::Down, {x, y});
        platform::InjectPen(platform::PenKind::Up, {x, y});
    }
    platform::RunMessagesUntilIdle();
    std::vector<WPARAM> scrolls;
    for (const auto& r : Log())
        if (r.message == WM_VSCROLL) scrolls.push_back(LOWORD(r.wParam));
    // Four taps give six scroll messages: the arrows and the track each send their code followed
    // by SB_ENDSCROLL, while a tap on the thumb without a drag sends nothing.
    EXPECT_EQ(scrolls, (std::vector<WPARAM>{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL, SB_LINEUP, SB_ENDSCROLL}));
    EXPECT_EQ(Count(w, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(Count(w, WM_NCLBUTTONDOWN), 4);
    auto shot = platform::CaptureWindow(w);
    EXPECT_EQ(shot.Row(0)[100 - bar], 0x00000000u);  // the up arrow's box
    EXPECT_TRUE(ShowScrollBar(w, SB_VERT, FALSE));
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 100);
}

TEST_F(WindowInput, ScrollBarsTakeTheWidestRanges) {
    HWND w = Make(WS_VISIBLE | WS_VSCROLL, {0, 0, 100, 100});
    struct Case {
        int min, max;
        UINT page;
        int pos;
        UINT pageAfter;
        int posAfter;
    };
    // The highest position is max - page + 1, or max when the page is 0. For 0..INT_MAX with a
    // page of 1000 that is INT_MAX - 999. The full int range holds 2^32 positions, one more than
    // 32 bits can count, so these cases need wider arithmetic.
    const Case cases[] = {
        {0, INT_MAX, 0x80000000u, 5, 0x80000000u, 0},        // one page is the whole range
        {0, INT_MAX, 1000, INT_MAX, 1000, INT_MAX - 999},     // the last page
        {INT_MIN, INT_MAX, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, INT_MIN + 1},  // one short of the whole range
        {INT_MIN, INT_MAX, 0, INT_MAX, 0, INT_MAX},
        {INT_MIN, INT_MAX, 16, -1, 16, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " page " + std::to_string(c.page));
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, c.page, c.pos, 0};
        // The return value is the position after clamping, not the one asked for.
        EXPECT_EQ(SetScrollInfo(w, SB_VERT, &info, TRUE), c.posAfter);
        SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &got));
        EXPECT_EQ(got.nMin, c.min);
        EXPECT_EQ(got.nMax, c.max);
        EXPECT_EQ(got.nPage, c.pageAfter);
        EXPECT_EQ(got.nPos, c.posAfter);
        ASSERT_TRUE(UpdateWindow(w));  // the bar is drawn
        int bar = GetSystemMetrics(SM_CXVSCROLL);
        // A tap in the middle of the bar makes hit testing work out the thumb from these extreme
        // values too. Nothing is asserted afterwards; the loop only has to get through it.
        platform::InjectPen(platform::PenKind::Down, {100 - bar / 2, 50});
        platform::InjectPen(platform::PenKind::Up, {100 - bar / 2, 50});
        platform::RunMessagesUntilIdle();
    }
}

}  // namespace
