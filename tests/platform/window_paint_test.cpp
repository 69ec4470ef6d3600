/*
 * Follows invalid areas from InvalidateRect or RedrawWindow to the paint they cause, and checks
 * the messages, the paint structure and the pixels left on the window's surface. Painting happens
 * either at once through UpdateWindow or in the loop after posted messages, and it ends with the
 * area validated. Further tests cover class brushes, default control colours and the caret, which
 * is drawn by inverting surface pixels.
 */
#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {

class WindowPaint : public WindowTest {};

struct PaintSeen {
    RECT rcPaint;
    BOOL fErase;
    RECT clipBox;
    HDC dc;
};
// Painter writes to paints and reads eraseAnswer. Both outlive a single case, so the test resets
// them before each one.
std::vector<PaintSeen> paints;
LRESULT eraseAnswer = 0;

LRESULT Painter(HWND h, UINT m, WPARAM w, LPARAM l) {
    // BeginPaint below sends this message, so the procedure is entered a second time while
    // WM_PAINT is still running. Answering 0 means not erased and leaves ps.fErase TRUE; any other
    // answer clears it.
    if (m == WM_ERASEBKGND) {
        Log().push_back({h, m, w, l});
        return eraseAnswer;
    }
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        // The clip box has to be read before EndPaint, which releases the device context.
        RECT box{};
        GetClipBox(dc, &box);
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        RECT all{-100, -100, 1000, 1000};
        FillRect(dc, &all, brush);  // only the update rectangle takes it
        DeleteObject(brush);
        paints.push_back({ps.rcPaint, ps.fErase, box, dc});
        EndPaint(h, &ps);
        return 0;
    }
    return RecordingProc(h, m, w, l);
}

TEST_F(WindowPaint, InvalidateAndUpdateGiveOnePaintOfTheUpdateRectangle) {
    HWND w = Make(WS_VISIBLE | WS_BORDER, {20, 30, 120, 90});
    SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Painter));
    // Drops the update region left from creation, which would otherwise join the first case's
    // rectangles.
    ValidateRect(w, nullptr);
    struct Case {
        bool erase;
        LRESULT answer;
        BOOL fErase;
        int erases;
    } cases[] = {{false, 0, FALSE, 0}, {true, 0, TRUE, 1}, {true, 1, FALSE, 1}};
    for (const auto& c : cases) {
        paints.clear();
        Log().clear();
        eraseAnswer = c.answer;
        RECT a{5, 5, 15, 10}, b{40, 8, 50, 20};
        // The update rectangle is the bounding box of both: left 5, top 5, right 50, bottom 20.
        // One call asking for an erase is enough for the whole of it.
        InvalidateRect(w, &a, FALSE);
        InvalidateRect(w, &b, c.erase);
        RECT u;
        EXPECT_TRUE(GetUpdateRect(w, &u, FALSE));
        UpdateWindow(w);
        UpdateWindow(w);  // nothing left to paint
        ASSERT_EQ(paints.size(), 1u);
        RECT expected{5, 5, 50, 20};
        EXPECT_TRUE(EqualRect(&paints[0].rcPaint, &expected));
        EXPECT_EQ(paints[0].fErase, c.fErase);
        EXPECT_EQ(Count(w, WM_ERASEBKGND), c.erases);
        EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
        EXPECT_TRUE(EqualRect(&paints[0].clipBox, &expected));
        EXPECT_EQ(GetObjectType(paints[0].dc), 0u);  // EndPaint released it
        // On the surface the client area starts one border pixel in.
        auto surface = platform::WindowSurface(w);
        // Client (5, 5) is surface (6, 6), and the last client pixel inside, (49, 19), is surface
        // (50, 20). Right and bottom edges are exclusive, so (51, 21) stays untouched.
        EXPECT_EQ(surface->Row(6)[6], 0x000000FFu);
        EXPECT_EQ(surface->Row(20)[50], 0x000000FFu);
        EXPECT_NE(surface->Row(21)[51], 0x000000FFu);
        EXPECT_NE(surface->Row(5)[5], 0x000000FFu);
        // Wiped so that the next case cannot pass on blue left over from this one.
        std::fill(surface->pixels.begin(), surface->pixels.end(), 0u);
    }
}

TEST_F(WindowPaint, TheLoopPaintsAfterPostedMessagesAndTheDefaultValidates) {
    HWND w = Make(WS_VISIBLE, {0, 0, 40, 40});
    platform::RunMessagesUntilIdle();
    Log().clear();
    InvalidateRect(w, nullptr, TRUE);
    PostMessageW(w, WM_USER, 0, 0);
    // The two are the posted message and the paint. WM_ERASEBKGND is sent from inside the paint
    // and does not count as a turn of the loop.
    EXPECT_EQ(platform::RunMessagesUntilIdle(), 2);
    EXPECT_EQ(MessagesOf(w), (std::vector<UINT>{WM_USER, WM_PAINT, WM_ERASEBKGND}));
    EXPECT_EQ(platform::RunMessagesUntilIdle(), 0);
}

TEST_F(WindowPaint, ClassBrushErasesAndChildrenAreClippedOut) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hbrBackground = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
    wc.lpszClassName = u"Brushed";
    RegisterClassW(&wc);
    HWND parent = CreateWindowExW(0, u"Brushed", u"", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 20, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    HWND child = Make(WS_CHILD | WS_VISIBLE, {0, 0, 5, 10}, parent);
    // With the child validated, only the parent has something to paint, and its clipping alone
    // decides what happens under the child.
    ValidateRect(child, nullptr);
    UpdateWindow(parent);
    auto surface = platform::WindowSurface(parent);
    EXPECT_EQ(surface->Row(5)[10], 0x00123456u);
    // Under the child, which paints nothing: what the screen showed there.
    EXPECT_EQ(surface->Row(5)[2], platform::kDesktopColour);
    // Moving the child uncovers part of the parent, which is painted again.
    MoveWindow(child, 15, 0, 5, 10, TRUE);
    // The child moves from columns 0 to 4 to columns 15 to 19, so the parent's update rectangle is
    // just the strip it left.
    RECT u;
    EXPECT_TRUE(GetUpdateRect(parent, &u, FALSE));
    EXPECT_EQ(u.left, 0);
    EXPECT_EQ(u.right, 5);
    EXPECT_TRUE(GetUpdateRect(child, &u, FALSE));
    // The order matters: a class cannot be unregistered while it has windows, and its brush must
    // last as long as the class.
    DestroyWindow(parent);
    UnregisterClassW(u"Brushed", nullptr);
    DeleteObject(wc.hbrBackground);
}

}  // namespace

namespace {

TEST_F(WindowPaint, ControlsGetTheSystemColoursByDefault) {
    HWND parent = Make(WS_VISIBLE, {0, 0, 40, 40});
    HDC dc = GetDC(parent);
    struct Case {
        UINT message;
        int back, text;
    } cases[] = {{WM_CTLCOLORSTATIC, COLOR_STATIC, COLOR_STATICTEXT},
                 {WM_CTLCOLOREDIT, COLOR_WINDOW, COLOR_WINDOWTEXT},
                 {WM_CTLCOLORBTN, COLOR_BTNFACE, COLOR_WINDOWTEXT}};
    for (const auto& c : cases) {
        // The default answer works in two ways: it returns the background brush and also sets the
        // text and background colours in the device context passed as wParam.
        LRESULT brush = DefWindowProcW(parent, c.message, reinterpret_cast<WPARAM>(dc), 0);
        EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetSysColorBrush(c.back))) << c.message;
        EXPECT_EQ(GetTextColor(dc), GetSysColor(c.text));
        EXPECT_EQ(GetBkColor(dc), GetSysColor(c.back));
    }
    ReleaseDC(parent, dc);
}

TEST_F(WindowPaint, RedrawWindowInvalidatesAndPaintsAtOnce) {
    HWND w = Make(WS_VISIBLE, {0, 0, 40, 40});
    platform::RunMessagesUntilIdle();
    Log().clear();
    RECT r{1, 2, 3, 4};
    // RDW_UPDATENOW paints inside the call, so both messages are logged without running the loop.
    RedrawWindow(w, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(MessagesOf(w), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    // The second call cancels the first, so the loop finds nothing to do.
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE);
    RedrawWindow(w, nullptr, nullptr, RDW_VALIDATE);
    EXPECT_EQ(platform::RunMessagesUntilIdle(), 0);
}

}  // namespace

namespace {

TEST_F(WindowPaint, TheCaretShowsInvertedAndSurvivesPainting) {
    HWND w = Make(WS_VISIBLE, {0, 0, 40, 40});
    // Painted by nobody: the surface keeps the desktop it started as.
    platform::RunMessagesUntilIdle();
    auto surface = platform::WindowSurface(w);
    // The exclusive or flips the colour bits and leaves the top byte alone. Doing it twice
    // restores the pixel, so each show must be matched by exactly one undo.
    const std::uint32_t plain = platform::kDesktopColour, inverted = plain ^ 0x00FFFFFFu;
    ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
    SetCaretPos(5, 6);
    EXPECT_EQ(surface->Row(6)[5], plain);  // hidden until shown
    ShowCaret(w);
    // At (5, 6) a caret of 2 by 10 covers columns 5 and 6 and rows 6 to 15, so row 16 is the first
    // one below it.
    EXPECT_EQ(surface->Row(6)[5], inverted);
    EXPECT_EQ(surface->Row(15)[6], inverted);
    EXPECT_EQ(surface->Row(16)[6], plain);
    // Moving a visible caret has to restore the old pixels before inverting the new ones.
    SetCaretPos(20, 6);
    EXPECT_EQ(surface->Row(6)[5], plain);
    EXPECT_EQ(surface->Row(6)[20], inverted);
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);  // the default paint leaves the pixels; the caret stays inverted once
    EXPECT_EQ(surface->Row(6)[20], inverted);
    HideCaret(w);
    EXPECT_EQ(surface->Row(6)[20], plain);
    ShowCaret(w);
    // Destroying a visible caret also takes it off the surface. After that there is no caret, and
    // ShowCaret fails.
    DestroyCaret();
    EXPECT_EQ(surface->Row(6)[20], plain);
    EXPECT_FALSE(ShowCaret(w));
}

}  // namespace
