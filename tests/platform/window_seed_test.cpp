// A window that leaves pixels unpainted shows what the screen showed there
// when it came, moved or changed size, as on the device's one screen.
#include "platform/display/screen.h"
#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {

// Surface pixels are 0x00RRGGBB, while a COLORREF is 0x00BBGGRR: RGB(255, 0, 0) is 0x000000FF but
// has to read back as kRed.
constexpr std::uint32_t kRed = 0x00FF0000, kGreen = 0x0000FF00, kBlue = 0x000000FF;

class WindowSeed : public WindowTest {
protected:
    void SetUp() override {
        // Still needed, because it registers the "Recorder" class that Painted creates its windows
        // from.
        WindowTest::SetUp();
        // No background brush and the default paint: nothing is ever painted.
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"Unpainted";
        ASSERT_NE(RegisterClassW(&wc), 0);
    }
    void TearDown() override {
        // The windows have to go first, as a class cannot be unregistered while a window of it
        // exists.
        platform::DestroyThreadWindows();
        UnregisterClassW(u"Unpainted", nullptr);
    }
    // The window is created with the recording procedure and switched to SolidProc afterwards.
    // Messages are first run inside Repaint, when both the procedure and the colour are in place.
    HWND Painted(RECT r, COLORREF colour, DWORD exStyle = 0) {
        HWND w = Make(WS_VISIBLE | WS_POPUP, r, nullptr, exStyle);
        SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(SolidProc));
        Repaint(w, colour);
        return w;
    }
    // The colour is stored before the window is invalidated, since SolidProc reads it while
    // painting. Running the messages here means the new pixels are there on return.
    static void Repaint(HWND w, COLORREF colour) {
        SetWindowLongW(w, GWL_USERDATA, static_cast<LONG_PTR>(colour));
        InvalidateRect(w, nullptr, FALSE);
        platform::RunMessagesUntilIdle();
    }
    static HWND Unpainted(RECT r, DWORD style = WS_VISIBLE) {
        HWND w = CreateWindowExW(0, u"Unpainted", u"", WS_POPUP | style, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        platform::RunMessagesUntilIdle();
        return w;
    }
    // A pixel of the window's own surface, at screen coordinates.
    static std::uint32_t Own(HWND w, int x, int y) {
        RECT r{};
        GetWindowRect(w, &r);
        // Subtracts the window's corner: for a popup at (10, 10), screen pixel (25, 25) is
        // Row(15)[15] of the capture.
        return platform::CaptureWindow(w).Row(y - r.top)[x - r.left];
    }
};

TEST_F(WindowSeed, APopupThatPaintsNothingShowsTheWindowsBelowItNotThoseAbove) {
    Painted({0, 0, 20, 20}, RGB(0, 0, 255), WS_EX_TOPMOST);
    HWND below = Painted({20, 20, 80, 80}, RGB(255, 0, 0));
    HWND popup = Unpainted({10, 10, 40, 40});
    EXPECT_EQ(Own(popup, 25, 25), kRed);
    // This point is inside the popup but left of the red window, which starts at x = 20, and below
    // the topmost one, which ends at y = 20.
    EXPECT_EQ(Own(popup, 12, 30), platform::kDesktopColour);
    // Under the topmost window it holds the desktop; the screen shows the topmost.
    EXPECT_EQ(Own(popup, 15, 15), platform::kDesktopColour);
    const platform::Surface screen = platform::ComposeScreen();
    EXPECT_EQ(screen.Row(15)[15], kBlue);
    EXPECT_EQ(screen.Row(25)[25], kRed);
    // The window below paints again: the popup keeps what it showed, as the
    // one screen does where the popup lies.
    Repaint(below, RGB(0, 255, 0));
    EXPECT_EQ(Own(popup, 25, 25), kRed);
    // (50, 50) lies outside the popup, so the new colour shows there.
    EXPECT_EQ(platform::ComposeScreen().Row(50)[50], kGreen);
}

TEST_F(WindowSeed, MovingSizingOrShowingAgainStartsFromTheScreenAtTheNewPlace) {
    Painted({20, 20, 80, 80}, RGB(255, 0, 0));
    HWND popup = Unpainted({0, 0, 30, 30});
    EXPECT_EQ(Own(popup, 25, 25), kRed);
    EXPECT_EQ(Own(popup, 5, 5), platform::kDesktopColour);
    // The cases build on each other: each one starts with the popup where the previous one left
    // it, so their order matters. The two "sized" cases share a rectangle and probe two points of
    // it: (65, 65) is over the red window, which ends at 80, and (110, 110) is past it.
    struct Case {
        const char* what;
        RECT to;
        UINT flags;
        POINT probe;
        std::uint32_t shows;
    } cases[] = {
        {"moved onto the red window", {30, 30, 60, 60}, 0, {30, 30}, kRed},
        {"moved off it: nothing of the old place", {100, 100, 130, 130}, 0, {100, 100}, platform::kDesktopColour},
        {"sized over it", {60, 60, 120, 120}, 0, {65, 65}, kRed},
        {"sized: the new part too", {60, 60, 120, 120}, 0, {110, 110}, platform::kDesktopColour},
        {"hidden, shown on it", {40, 40, 50, 50}, SWP_SHOWWINDOW, {45, 45}, kRed},
    };
    for (const auto& c : cases) {
        // SWP_SHOWWINDOW also marks the case that hides the popup first, so that it is placed and
        // shown again in one call.
        if (c.flags & SWP_SHOWWINDOW) ShowWindow(popup, SW_HIDE);
        SetWindowPos(popup, nullptr, c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top,
                     c.flags | SWP_NOZORDER | SWP_NOACTIVATE);
        platform::RunMessagesUntilIdle();
        EXPECT_EQ(Own(popup, c.probe.x, c.probe.y), c.shows) << c.what;
        EXPECT_EQ(platform::ComposeScreen().Row(c.probe.y)[c.probe.x], c.shows) << c.what;
    }
}

TEST_F(WindowSeed, AMoveWithoutRedrawKeepsWhatTheWindowPainted) {
    Painted({20, 20, 80, 80}, RGB(255, 0, 0));
    HWND green = Painted({100, 100, 130, 130}, RGB(0, 255, 0));
    // SWP_NOSIZE makes the call ignore the second pair of 30s. The new place lies wholly on the
    // red window, so pixels taken afresh from the screen would read red at (35, 35).
    SetWindowPos(green, nullptr, 30, 30, 30, 30, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOREDRAW);
    platform::RunMessagesUntilIdle();
    EXPECT_EQ(Own(green, 35, 35), kGreen);
    // With a redraw it paints itself again, whole.
    MoveWindow(green, 40, 40, 30, 30, TRUE);
    platform::RunMessagesUntilIdle();
    EXPECT_EQ(Own(green, 45, 45), kGreen);
    EXPECT_EQ(platform::ComposeScreen().Row(45)[45], kGreen);
}

TEST_F(WindowSeed, TheCaretGoesAlongWhenItsWindowMoves) {
    HWND popup = Unpainted({0, 0, 40, 40});
    ASSERT_TRUE(CreateCaret(popup, nullptr, 2, 10));
    SetCaretPos(5, 6);
    ShowCaret(popup);
    // The caret inverts the colour bits of the pixels it covers, so over the bare desktop it shows
    // the complement.
    const std::uint32_t inverted = platform::kDesktopColour ^ 0x00FFFFFFu;
    EXPECT_EQ(Own(popup, 5, 6), inverted);
    MoveWindow(popup, 50, 50, 40, 40, TRUE);
    platform::RunMessagesUntilIdle();
    EXPECT_EQ(Own(popup, 55, 56), inverted);
    // The caret is 2 wide and starts at 50 + 5 = 55, so it covers columns 55 and 56; 57 is the
    // first one beside it.
    EXPECT_EQ(Own(popup, 57, 56), platform::kDesktopColour);
    HideCaret(popup);
    // Hiding has to bring back the pixel at the new place, not one remembered from the old.
    EXPECT_EQ(Own(popup, 55, 56), platform::kDesktopColour);
    DestroyCaret();
}

}  // namespace
