#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {

class Input : public WindowTest {};

// A window that takes the pen on pen-down, as the keyboard does.
LRESULT Capturing(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_LBUTTONDOWN) SetCapture(h);
    if (m == WM_LBUTTONUP) ReleaseCapture();
    return RecordingProc(h, m, w, l);
}

TEST_F(Input, ACapturedPenOutsideTheWindowGivesNegativeCoordinates) {
    HWND w = Make(WS_VISIBLE | WS_BORDER, {50, 60, 150, 120});
    SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Capturing));
    EXPECT_EQ(platform::InjectPen(platform::PenKind::Down, {61, 71}), w);
    platform::RunMessagesUntilIdle();
    EXPECT_EQ(GetCapture(), w);
    Log().clear();
    EXPECT_EQ(platform::InjectPen(platform::PenKind::Move, {20, 40}), w);
    EXPECT_EQ(platform::InjectPen(platform::PenKind::Up, {20, 40}), w);
    platform::RunMessagesUntilIdle();
    std::vector<Received> pen;
    for (const auto& r : Log())
        if (r.message == WM_MOUSEMOVE || r.message == WM_LBUTTONUP) pen.push_back(r);
    ASSERT_EQ(pen.size(), 2u);
    // The client area starts one border pixel inside (51, 61).
    EXPECT_EQ(GET_X_LPARAM(pen[0].lParam), -31);
    EXPECT_EQ(GET_Y_LPARAM(pen[0].lParam), -21);
    EXPECT_EQ(pen[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(pen[1].wParam, 0u);
    EXPECT_EQ(Count(w, WM_CAPTURECHANGED), 1);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, WithoutCaptureThePenGoesToTheWindowUnderIt) {
    HWND w = Make(WS_VISIBLE, {50, 60, 150, 120});
    HWND child = Make(WS_CHILD | WS_VISIBLE, {10, 10, 30, 30}, w);
    HWND disabled = Make(WS_CHILD | WS_VISIBLE | WS_DISABLED, {40, 10, 60, 30}, w);
    Log().clear();
    EXPECT_EQ(platform::InjectPen(platform::PenKind::Down, {55, 65}), w);
    EXPECT_EQ(platform::InjectPen(platform::PenKind::Move, {20, 40}), nullptr);
    EXPECT_EQ(platform::InjectPen(platform::PenKind::Up, {20, 40}), nullptr);
    EXPECT_EQ(platform::InjectPen(platform::PenKind::Down, {65, 75}), child);
    EXPECT_EQ(platform::InjectPen(platform::PenKind::Up, {95, 75}), w);  // the disabled child is passed over
    platform::RunMessagesUntilIdle();
    EXPECT_EQ(Count(w, WM_MOUSEMOVE), 0);
    EXPECT_EQ(Count(w, WM_LBUTTONDOWN), 1);
    EXPECT_EQ(Count(child, WM_LBUTTONDOWN), 1);
    EXPECT_EQ(Count(disabled, WM_LBUTTONUP), 0);
}

TEST_F(Input, FocusAndActivationMessages) {
    HWND a = Make(WS_VISIBLE, {0, 0, 50, 50});
    HWND b = Make(WS_VISIBLE, {0, 0, 50, 50});
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    HWND edit = Make(WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, a);
    Log().clear();
    EXPECT_EQ(SetFocus(edit), b);
    EXPECT_EQ(GetForegroundWindow(), a);
    EXPECT_EQ(Count(b, WM_KILLFOCUS), 1);
    EXPECT_EQ(Count(a, WM_ACTIVATE), 1);
    EXPECT_EQ(Count(edit, WM_SETFOCUS), 1);
    EXPECT_EQ(GetFocus(), edit);
    // A window that never activates leaves focus and activation alone.
    HWND panel = Make(WS_VISIBLE | WS_POPUP, {0, 0, 50, 50}, nullptr, WS_EX_NOACTIVATE);
    platform::InjectPen(platform::PenKind::Down, {5, 5});
    platform::InjectPen(platform::PenKind::Up, {5, 5});
    platform::RunMessagesUntilIdle();
    EXPECT_EQ(Count(panel, WM_LBUTTONDOWN), 1);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(GetActiveWindow(), a);
    EnableWindow(edit, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    DestroyWindow(a);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
}

}  // namespace
