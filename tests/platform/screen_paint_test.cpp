// A window tree paints text and a skin-like image through GDI, and the
// screenshot shows exactly that.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "platform/gdi/png_io.h"
#include "platform/window/drive.h"
#include "platform/display/screen.h"
#include "tests/support/temp_device.h"

namespace {

// A 10 x 10 24-bit image: red, with magenta corners that are left out.
HBITMAP MakeImage() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 10;
    info.bmiHeader.biHeight = 10;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* bytes = static_cast<BYTE*>(bits);
    const int stride = 32;  // 30 bytes padded to 4
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            bool corner = (x < 2 || x > 7) && (y < 2 || y > 7);
            BYTE* p = bytes + y * stride + x * 3;
            p[0] = corner ? 0xFF : 0x00;  // blue
            p[1] = 0x00;                  // green
            p[2] = 0xFF;                  // red
        }
    return bitmap;
}

HBITMAP image = nullptr;

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    TransparentImage(dc, 4, 4, 20, 20, image, 0, 0, 10, 10, RGB(255, 0, 255));
    RECT label{40, 0, client.right, client.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextW(dc, u"Ok", -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &ps);
    return 0;
}

}  // namespace

TEST(ScreenPaint, TextAndImagesPaintedInAWindowTreeShowInTheScreenshot) {
    testing_support::TempDevice device("240x320");
    image = MakeImage();
    ASSERT_NE(image, nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = PanelProc;
    wc.lpszClassName = u"Panel";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND top = CreateWindowExW(0, u"Panel", u"", WS_POPUP | WS_VISIBLE, 0, 200, 240, 120, nullptr, nullptr, nullptr,
                               nullptr);
    HWND child = CreateWindowExW(0, u"Panel", u"", WS_CHILD | WS_VISIBLE, 0, 80, 100, 40, top, nullptr, nullptr,
                                 nullptr);
    ASSERT_TRUE(top && child);
    platform::RunMessagesUntilIdle();

    auto path = device.root() / "shot.png";
    ASSERT_TRUE(platform::TakeScreenshot(path));
    auto shot = platform::ReadPng(path);
    ASSERT_TRUE(shot);
    auto at = [&](int x, int y) { return shot->Row(y)[x]; };
    // The image doubled: red inside, the magenta corners left white.
    EXPECT_EQ(at(4 + 10, 200 + 4 + 10), 0x00FF0000u);
    EXPECT_EQ(at(4, 200 + 4), 0x00FFFFFFu);
    EXPECT_EQ(at(4 + 19, 200 + 4 + 19), 0x00FFFFFFu);
    EXPECT_EQ(at(4 + 19, 200 + 4 + 10), 0x00FF0000u);
    // The child's image sits at its own origin, over the parent.
    EXPECT_EQ(at(14, 280 + 14), 0x00FF0000u);
    EXPECT_EQ(at(4, 280 + 4), 0x00FFFFFFu);
    // Text ink lies in the label area of each window, and nowhere else.
    auto ink = [&](int left, int upper, int right, int bottom) {
        int n = 0;
        for (int y = upper; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                std::uint32_t p = at(x, y);
                if (p != 0x00FFFFFFu && p != 0x00FF0000u) ++n;
            }
        return n;
    };
    EXPECT_GT(ink(100, 245, 180, 275), 5);  // the parent's "Ok", centred in its 120 rows
    EXPECT_GT(ink(40, 285, 100, 315), 5);   // the child's "Ok"
    EXPECT_EQ(ink(0, 200, 40, 320), 0);     // left of both labels
    EXPECT_EQ(ink(100, 280, 240, 320), 0);  // below the parent's label
    EXPECT_EQ(at(0, 0), platform::kDesktopColour);
    DestroyWindow(top);
    UnregisterClassW(u"Panel", nullptr);
    DeleteObject(image);
}
