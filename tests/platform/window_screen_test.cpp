/*
 * Checks how window surfaces are combined into the screen picture, and what a screenshot writes to
 * its PNG file and to the journal. The tests put colours straight into the surfaces, then probe
 * single pixels of the composed screen, of a captured window or of the PNG read back through
 * libpng. Rows are indexed first, so a probe reads Row(y)[x].
 */
#include <png.h>

#include "platform/device/journal.h"
#include "platform/window/screen.h"
#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {

class Screen : public WindowTest {};

// Gives a default Surface when either libpng step fails, so a caller has to check the size before
// it reads rows.
platform::Surface ReadPng(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    platform::Surface s(static_cast<int>(image.width), static_cast<int>(image.height));
    // The format asked for is three bytes a pixel without row padding, so pixel i starts at byte 3
    // * i. The bytes FF 00 00 become 0x00FF0000.
    for (std::size_t i = 0; i < s.pixels.size(); ++i)
        s.pixels[i] = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
    return s;
}

// Fills the whole surface without any WM_PAINT. A child shares its top-level window's surface, so
// this suits top-level windows only.
void Paint(HWND w, std::uint32_t colour) {
    auto s = platform::WindowSurface(w);
    std::fill(s->pixels.begin(), s->pixels.end(), colour);
}

TEST_F(Screen, ScreenshotCompositesTopLevelWindowsInZOrder) {
    HWND below = Make(WS_VISIBLE, {10, 10, 60, 60});
    HWND above = Make(WS_VISIBLE, {40, 40, 100, 100});
    HWND hidden = Make(0, {0, 0, 240, 320});
    HWND topmost = Make(WS_VISIBLE | WS_POPUP, {0, 300, 20, 320}, nullptr, WS_EX_TOPMOST);
    Paint(below, 0x00FF0000);
    Paint(above, 0x0000FF00);
    Paint(hidden, 0x00000000);
    Paint(topmost, 0x000000FF);
    SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // brings it up, under the topmost one
    auto path = device_.root() / "shot.png";
    ASSERT_TRUE(platform::TakeScreenshot(path));
    auto shot = ReadPng(path);
    ASSERT_EQ(shot.width, 240);
    ASSERT_EQ(shot.height, 320);
    EXPECT_EQ(shot.Row(20)[20], 0x00FF0000u);
    EXPECT_EQ(shot.Row(50)[50], 0x0000FF00u);  // the overlap shows the upper window
    EXPECT_EQ(shot.Row(99)[99], 0x0000FF00u);
    // Right and bottom edges are exclusive: the window from 40 to 100 still covers pixel 99, but
    // 100 shows the desktop.
    EXPECT_EQ(shot.Row(100)[100], platform::kDesktopColour);
    EXPECT_EQ(shot.Row(310)[5], 0x000000FFu);
    SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(platform::ComposeScreen().Row(50)[50], 0x00FF0000u);

    auto windowPath = device_.root() / "window.png";
    ASSERT_TRUE(platform::TakeScreenshot(windowPath, above));
    auto one = ReadPng(windowPath);
    // The picture is cropped to the window, 100 - 40 = 60 wide, and its pixel (0, 0) is the
    // window's own corner.
    EXPECT_EQ(one.width, 60);
    EXPECT_EQ(one.Row(0)[0], 0x0000FF00u);
    EXPECT_FALSE(platform::TakeScreenshot(device_.root() / "none.png", HandleFromValue<HWND>(0x7FFFFFF0)));

    auto lines = platform::JournalLines();
    int shots = 0;
    for (const auto& l : lines) shots += l.find("\"kind\":\"screenshot\"") != std::string::npos;
    // Only the two that succeeded are counted; the attempt on an unknown handle must leave no
    // entry, which also keeps the window's shot as the last line.
    EXPECT_EQ(shots, 2);
    EXPECT_NE(lines.back().find(platform::JsonQuote(windowPath.string())), std::string::npos);
    EXPECT_NE(lines.back().find("\"window\":" + std::to_string(HandleValue(above))), std::string::npos);
}

TEST_F(Screen, ChildrenShowInsideTheirTopLevelWindowsSurface) {
    HWND parent = Make(WS_VISIBLE | WS_BORDER, {10, 10, 60, 60});
    HWND child = Make(WS_CHILD | WS_VISIBLE, {5, 5, 15, 15}, parent);
    platform::RunMessagesUntilIdle();
    auto shot = platform::ComposeScreen();
    EXPECT_EQ(shot.Row(10)[10], 0x00000000u);  // the border
    auto s = platform::WindowSurface(child);
    EXPECT_EQ(s, platform::WindowSurface(parent));
    // The child's position counts from the parent's client area, which begins after the 1-pixel
    // border. So its corner is at 1 + 5 = 6 in the shared surface and at 10 + 6 = 16 on the
    // screen.
    s->Row(1 + 5)[1 + 5] = 0x00ABCDEF;  // the child's top-left pixel
    EXPECT_EQ(platform::ComposeScreen().Row(16)[16], 0x00ABCDEFu);
    EXPECT_EQ(platform::CaptureWindow(child).Row(0)[0], 0x00ABCDEFu);
}

}  // namespace
