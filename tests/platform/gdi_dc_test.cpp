// Device contexts: window contexts over surfaces, clipping, selection rules,
// bad handles, device capabilities.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <thread>

#include "tests/platform/gdi_test_support.h"
#include "tests/support/temp_device.h"

using gdi_testing::DibCanvas;

namespace {

// Checks device contexts by painting through GDI in client coordinates and then reading the pixels
// of the shared surface directly, which exposes origin and clip errors. CreateWindowDC ties a
// made-up window handle to a surface, an origin and clip rectangles, the last given in surface
// coordinates. Surface pixels are 0xRRGGBB, while a COLORREF keeps red in its low byte, so the two
// notations differ for the same colour. Later tests cover handle and selection rules, use from
// several threads, and the capabilities a device profile leads to.
HWND FakeWindow() { return HandleFromValue<HWND>(0x1234); }

void FillAll(HDC dc, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    // Reaches past the test surfaces on all sides, negative client coordinates included, so only
    // the clip limits what is painted.
    RECT all{-1000, -1000, 1000, 1000};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
}

int CountPixels(const platform::Surface& s, std::uint32_t value) {
    int n = 0;
    // Each match adds 1; the whole 32-bit value is compared, so the top byte has to be 0 as well.
    for (std::uint32_t p : s.pixels) n += p == value;
    return n;
}

}  // namespace

TEST(GdiWindowDc, PaintsOnlyItsClipRectanglesAtItsOrigin) {
    auto surface = std::make_shared<platform::Surface>(20, 20, 0u);
    HDC dc = platform::CreateWindowDC(FakeWindow(), surface, POINT{5, 5}, {RECT{5, 5, 10, 10}, RECT{12, 5, 15, 8}});
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(WindowFromDC(dc), FakeWindow());
    FillAll(dc, RGB(255, 0, 0));
    // The rectangles are 5 x 5 and 3 x 3 and do not overlap, so the areas simply add up.
    EXPECT_EQ(CountPixels(*surface, 0xFF0000u), 25 + 9);
    EXPECT_EQ(surface->Row(7)[13], 0xFF0000u);
    // Right and bottom edges are exclusive: the second rectangle covers rows 5 to 7, so row 8
    // stays untouched.
    EXPECT_EQ(surface->Row(8)[13], 0u);
    EXPECT_EQ(surface->Row(4)[5], 0u);

    // Client (0, 0) is surface (5, 5); outside the clip nothing is read.
    SetPixel(dc, 0, 0, RGB(0, 0, 255));
    EXPECT_EQ(surface->Row(5)[5], 0x0000FFu);
    // Client (5, 4) is surface (10, 9), one column past the first rectangle and below the second.
    EXPECT_EQ(GetPixel(dc, 5, 4), CLR_INVALID);

    // A program's clip narrows the window's and RestoreDC brings it back.
    int saved = SaveDC(dc);
    // In client coordinates: surface (5, 5) to (7, 7), which lies in the first rectangle only, so
    // one rectangle of 4 pixels remains.
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 2, 2), SIMPLEREGION);
    FillAll(dc, RGB(0, 255, 0));
    EXPECT_EQ(CountPixels(*surface, 0x00FF00u), 4);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 2);
    ASSERT_TRUE(RestoreDC(dc, saved));
    FillAll(dc, RGB(0, 255, 0));
    // The full 34 pixels show that both window rectangles are back, not just the one that was
    // narrowed.
    EXPECT_EQ(CountPixels(*surface, 0x00FF00u), 25 + 9);

    HRGN region = CreateRectRgn(7, 0, 9, 1);
    EXPECT_EQ(SelectClipRgn(dc, region), SIMPLEREGION);
    FillAll(dc, RGB(0, 0, 1));
    EXPECT_EQ(CountPixels(*surface, 0x000001u), 2);  // (12..13, 5) on the surface
    EXPECT_EQ(surface->Row(5)[12], 0x000001u);
    // SelectClipRgn works with a copy of the region, so the handle still belongs to the test.
    DeleteObject(region);

    platform::DestroyWindowDC(dc);
    EXPECT_EQ(SetPixel(dc, 0, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A clip rectangle or region as wide as int reaches, in a context whose
// origin is not the surface's: it clips nothing away and wraps around nowhere.
TEST(GdiWindowDc, ClipAsWideAsIntAtAnOriginClipsNothingAway) {
    // kMin is computed because 2147483648 does not fit an int, so its negation cannot be written
    // as an int literal.
    const int kMax = 0x7FFFFFFF, kMin = -kMax - 1;
    auto surface = std::make_shared<platform::Surface>(20, 20, 0u);
    HDC dc = platform::CreateWindowDC(FakeWindow(), surface, POINT{5, 5}, {RECT{0, 0, 20, 20}});
    ASSERT_NE(dc, nullptr);
    // Moving this rectangle to the surface adds the origin 5 to kMax, which does not fit an int;
    // all 400 pixels must stay visible all the same.
    EXPECT_EQ(IntersectClipRect(dc, kMin, kMin, kMax, kMax), SIMPLEREGION);
    FillAll(dc, RGB(255, 0, 0));
    EXPECT_EQ(CountPixels(*surface, 0xFF0000u), 20 * 20);
    HRGN region = CreateRectRgn(kMin, kMin, kMax, kMax);
    EXPECT_EQ(SelectClipRgn(dc, region), SIMPLEREGION);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    // The box is in client coordinates: surface columns 0 to 20 less the origin 5 give -5 to 15.
    EXPECT_EQ(box.left, -5);
    EXPECT_EQ(box.right, 15);
    DeleteObject(region);
    platform::DestroyWindowDC(dc);
}

TEST(GdiWindowDc, BackBufferCopiesReachTheSurface) {
    auto surface = std::make_shared<platform::Surface>(8, 4, 0u);
    HDC window = platform::CreateWindowDC(FakeWindow(), surface, POINT{2, 0}, {RECT{0, 0, 8, 4}});
    HDC buffer = CreateCompatibleDC(window);
    // Made from the window context, because the new memory context still holds its default bitmap
    // and would lead to a monochrome one.
    HBITMAP bitmap = CreateCompatibleBitmap(window, 4, 4);
    HGDIOBJ old = SelectObject(buffer, bitmap);
    FillAll(buffer, RGB(9, 9, 9));
    ASSERT_TRUE(BitBlt(window, 0, 0, 4, 4, buffer, 0, 0, SRCCOPY));
    // With the origin at x 2, the 4 pixel wide buffer lands on surface columns 2 to 5, so column 6
    // keeps its 0.
    EXPECT_EQ(surface->Row(3)[2], 0x090909u);
    EXPECT_EQ(surface->Row(3)[5], 0x090909u);
    EXPECT_EQ(surface->Row(3)[6], 0u);
    EXPECT_EQ(SelectObject(window, bitmap), nullptr);  // window contexts take no bitmap
    // The bitmap has to leave the context first, since DeleteObject refuses one that is still
    // selected.
    SelectObject(buffer, old);
    DeleteObject(bitmap);
    DeleteDC(buffer);
    platform::DestroyWindowDC(window);
}

TEST(GdiWindowDc, WithoutASurfaceMeasuresButPaintsNothing) {
    HDC dc = platform::CreateWindowDC(FakeWindow(), nullptr, POINT{0, 0}, {RECT{0, 0, 10, 10}});
    ASSERT_NE(dc, nullptr);
    FillAll(dc, RGB(1, 1, 1));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    TEXTMETRICW tm{};
    // Text metrics depend on the selected font, so they need no pixels.
    EXPECT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_GT(tm.tmHeight, 0);
    DibCanvas c(2, 2);
    // With no pixels to read from the source, the copy must report failure.
    EXPECT_FALSE(BitBlt(c.dc, 0, 0, 2, 2, dc, 0, 0, SRCCOPY));
    platform::DestroyWindowDC(dc);
}

TEST(GdiObjects, DeletedAndWrongKindHandlesFailCleanly) {
    DibCanvas c(2, 2);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_TRUE(DeleteObject(brush));
    // Cleared so that the error checked below can only come from SelectObject.
    SetLastError(0);
    EXPECT_EQ(SelectObject(c.dc, brush), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    RECT r{0, 0, 2, 2};
    EXPECT_EQ(FillRect(c.dc, &r, brush), 0);
    EXPECT_FALSE(DeleteObject(brush));
    LOGBRUSH lb{};
    EXPECT_EQ(GetObjectW(brush, sizeof lb, &lb), 0);

    // A bitmap handle where a context belongs, and the other way round.
    HDC notDc = HandleFromValue<HDC>(HandleValue(c.bitmap));
    // The cast gets past the C++ types, so the call itself has to notice that the handle is of
    // another kind.
    EXPECT_EQ(SelectObject(notDc, GetStockObject(BLACK_BRUSH)), nullptr);
    EXPECT_FALSE(DeleteDC(notDc));
    EXPECT_FALSE(DeleteObject(c.dc));
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(FillRect(c.dc, &r, reinterpret_cast<HBRUSH>(pen)), 0);
    DeleteObject(pen);
    EXPECT_FALSE(BitBlt(c.dc, 0, 0, 1, 1, HandleFromValue<HDC>(0x7FFFFFF0u), 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(HandleFromValue<HDC>(0xFFFFFFFFu), 0, 0), CLR_INVALID);
}

TEST(GdiObjects, SelectionRulesForBitmapsAndStockObjects) {
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    // The previous bitmap is kept because a memory context gives up a bitmap only by having
    // another selected.
    HGDIOBJ defaultBitmap = SelectObject(a, bitmap);
    ASSERT_NE(defaultBitmap, nullptr);
    EXPECT_EQ(SelectObject(b, bitmap), nullptr);  // held by a
    EXPECT_FALSE(DeleteObject(bitmap));           // still selected
    EXPECT_EQ(SelectObject(a, defaultBitmap), bitmap);
    EXPECT_NE(SelectObject(b, bitmap), nullptr);
    // The default bitmap is also selected in a at this moment. The delete below succeeds only if b
    // accepts it, so the rule of one context per bitmap does not bind the default one.
    SelectObject(b, defaultBitmap);
    EXPECT_TRUE(DeleteObject(bitmap));

    // Stock objects survive DeleteObject and the previous brush comes back.
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    EXPECT_EQ(GetStockObject(NULL_BRUSH), GetStockObject(HOLLOW_BRUSH));
    EXPECT_TRUE(DeleteObject(white));
    // Getting white back shows two things: it is the brush a new context starts with, and the
    // delete above left it usable.
    EXPECT_EQ(SelectObject(a, GetStockObject(BLACK_BRUSH)), white);
    EXPECT_EQ(SelectObject(a, white), GetStockObject(BLACK_BRUSH));
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf), static_cast<int>(sizeof lf));
    // A negative lfHeight gives the character height without internal leading, not the cell
    // height.
    EXPECT_LT(lf.lfHeight, 0);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"Tahoma");
    DeleteDC(a);
    DeleteDC(b);
}

TEST(GdiObjects, SystemColoursHaveBrushesAndFillRectTakesIndexPlusOne) {
    DibCanvas c(2, 1);
    RECT r{0, 0, 2, 1};
    // The offset of one keeps colour index 0 from looking like a null brush handle.
    FillRect(c.dc, &r, reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_HIGHLIGHT + 1)));
    EXPECT_EQ(GetPixel(c.dc, 1, 0), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT | SYS_COLOR_INDEX_FLAG), RGB(0, 0, 0));
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    LOGBRUSH lb{};
    GetObjectW(face, sizeof lb, &lb);
    EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(DeleteObject(face));  // ignored
    EXPECT_EQ(GetObjectType(face), static_cast<DWORD>(OBJ_BRUSH));
}

// Each thread paints only its own canvases, so what they share is the bookkeeping behind the
// handles. The 4 threads make and drop 200 canvases each, and a handle that led to another
// thread's bitmap could show up as a wrong red value.
TEST(GdiObjects, TableIsSafeFromManyThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                DibCanvas c(4, 4);
                c.Fill(RGB(i, 0, 0));
                EXPECT_EQ(GetPixel(c.dc, 3, 3), RGB(i, 0, 0));
            }
        });
    // A std::thread that is destroyed while still joinable ends the program, so all are joined
    // before the vector goes.
    for (auto& t : threads) t.join();
}

TEST(GdiDeviceCaps, FollowTheProfile) {
    struct Case {
        const char* profile;
        int dpi, width;
    };
    // The last two profiles have the same width but different dpi, so neither value can be derived
    // from the other.
    for (const Case& t : {Case{"240x320", 96, 240}, Case{"480x640", 192, 480},
                          Case{"480x640-doubled", 96, 480}}) {
        SCOPED_TRACE(t.profile);
        // Set up before the context is created, so that the capabilities come from this profile.
        testing_support::TempDevice device(t.profile);
        HDC dc = CreateCompatibleDC(nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), t.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), t.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), t.width);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), device.device().profile().bitsPerPixel);
        EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
        // -1 stands for more colours than a palette-sized count can express.
        EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
        EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHBLT);
        // The stock font keeps its size in points.
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        // Cell height less internal leading is the character height. 12 pixels at 96 dpi and 24 at
        // 192 dpi are both 9 points: 12 * 72 / 96 = 24 * 72 / 192 = 9.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, t.dpi == 192 ? 24 : 12);
        DeleteDC(dc);
    }
}
