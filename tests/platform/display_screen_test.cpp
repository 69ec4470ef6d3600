/*
 * Tests how windows end up as pixels: on the composed screen, in PNG screenshots and in captures
 * of a single window. Each test makes windows, runs the message loop until idle so that pending
 * painting happens, then checks single pixels. Row(y)[x] takes the row first. Screen checks use
 * screen coordinates, while captures start at the window's own top-left corner. The first test
 * also checks what screenshots write to the journal.
 */
#include "platform/device/journal.h"
#include "platform/gdi/png_io.h"
#include "platform/display/screen.h"
#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {

class WindowScreen : public WindowTest {};

// Only marks the window for repainting. The colour travels in GWL_USERDATA, and the pixels change
// once messages are run.
void Paint(HWND w, COLORREF colour) {
    SetWindowLongW(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(SolidProc));
    SetWindowLongW(w, GWL_USERDATA, static_cast<LONG_PTR>(colour));
    InvalidateRect(w, nullptr, FALSE);
}

// An unreadable file gives a default Surface, so check the size before indexing rows.
platform::Surface ReadPng(const std::filesystem::path& path) { return platform::ReadPng(path).value_or(platform::Surface{}); }

TEST_F(WindowScreen, ScreenshotCompositesTopLevelWindowsInZOrder) {
    HWND below = Make(WS_VISIBLE, {10, 10, 60, 60});
    HWND above = Make(WS_VISIBLE, {40, 40, 100, 100});
    // Covers the whole screen in black, so any pixel checked below would go wrong if hidden
    // windows were drawn.
    HWND hidden = Make(0, {0, 0, 240, 320});
    HWND topmost = Make(WS_VISIBLE | WS_POPUP, {0, 300, 20, 320}, nullptr, WS_EX_TOPMOST);
    Paint(below, RGB(255, 0, 0));
    Paint(above, RGB(0, 255, 0));
    Paint(hidden, RGB(0, 0, 0));
    Paint(topmost, RGB(0, 0, 255));
    platform::RunMessagesUntilIdle();
    SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // brings it up, under the topmost one
    auto path = device_.root() / "shot.png";
    ASSERT_TRUE(platform::TakeScreenshot(path));
    auto shot = ReadPng(path);
    ASSERT_EQ(shot.width, 240);
    ASSERT_EQ(shot.height, 320);
    // COLORREF keeps red in the low byte, surfaces keep it in bits 16 to 23: RGB(255, 0, 0) is
    // 0x000000FF but reads back as 0x00FF0000.
    EXPECT_EQ(shot.Row(20)[20], 0x00FF0000u);
    EXPECT_EQ(shot.Row(50)[50], 0x0000FF00u);  // the overlap shows the upper window
    EXPECT_EQ(shot.Row(99)[99], 0x0000FF00u);
    // Right and bottom edges are exclusive: a window ending at 100 has its last pixel at 99.
    EXPECT_EQ(shot.Row(100)[100], platform::kDesktopColour);
    EXPECT_EQ(shot.Row(310)[5], 0x000000FFu);
    SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // No messages run in between, so the new order must show at once.
    EXPECT_EQ(platform::ComposeScreen().Row(50)[50], 0x00FF0000u);

    auto windowPath = device_.root() / "window.png";
    ASSERT_TRUE(platform::TakeScreenshot(windowPath, above));
    auto one = ReadPng(windowPath);
    EXPECT_EQ(one.width, 60);
    // On screen this window is now partly covered by the other one; its own capture still starts
    // with its own colour.
    EXPECT_EQ(one.Row(0)[0], 0x0000FF00u);
    EXPECT_FALSE(platform::TakeScreenshot(device_.root() / "none.png", HandleFromValue<HWND>(0x7FFFFFF0)));

    auto lines = platform::JournalLines();
    int shots = 0;
    for (const auto& l : lines) shots += l.find("\"kind\":\"screenshot\"") != std::string::npos;
    // The refused screenshot leaves no journal line, so the last line is still the window's.
    EXPECT_EQ(shots, 2);
    EXPECT_NE(lines.back().find(platform::JsonQuote(windowPath.string())), std::string::npos);
    EXPECT_NE(lines.back().find("\"window\":" + std::to_string(HandleValue(above))), std::string::npos);
}

TEST_F(WindowScreen, ChildrenShowInsideTheirTopLevelWindowsSurface) {
    HWND parent = Make(WS_VISIBLE | WS_BORDER, {10, 10, 60, 60});
    HWND child = Make(WS_CHILD | WS_VISIBLE, {5, 5, 15, 15}, parent);
    platform::RunMessagesUntilIdle();
    auto shot = platform::ComposeScreen();
    EXPECT_EQ(shot.Row(10)[10], 0x00000000u);  // the border
    auto s = platform::WindowSurface(child);
    EXPECT_EQ(s, platform::WindowSurface(parent));
    // The surface includes the one-pixel border: child position 5 is surface pixel 6 and, with the
    // parent at 10, screen pixel 16.
    s->Row(1 + 5)[1 + 5] = 0x00ABCDEF;  // the child's top-left pixel
    EXPECT_EQ(platform::ComposeScreen().Row(16)[16], 0x00ABCDEFu);
    EXPECT_EQ(platform::CaptureWindow(child).Row(0)[0], 0x00ABCDEFu);
}

}  // namespace

namespace {

TEST_F(WindowScreen, ACaptionShowsItsTitleOnTheCaptionBand) {
    HWND w = CreateWindowExW(0, u"Recorder", u"Notes", WS_VISIBLE | WS_CAPTION, 0, 0, 120, 80, nullptr, nullptr,
                             nullptr, nullptr);
    platform::RunMessagesUntilIdle();
    auto shot = platform::CaptureWindow(w);
    int band = 0, text = 0;
    for (int y = 1; y < GetSystemMetrics(SM_CYCAPTION); ++y)
        for (int x = 1; x < 119; ++x) {
            // Column 100 samples the band's colour and must lie right of the title text.
            band += shot.Row(y)[x] == shot.Row(1)[100];
            text += shot.Row(y)[x] == 0x00FFFFFFu;
        }
    EXPECT_GT(band, 1000);
    EXPECT_GT(text, 10);
    EXPECT_EQ(shot.Row(0)[0], 0x00000000u);
    EXPECT_EQ(shot.Row(79)[119], 0x00000000u);
}

}  // namespace
