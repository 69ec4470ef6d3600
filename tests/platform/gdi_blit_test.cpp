// BitBlt raster operations, StretchBlt and TransparentImage.
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/platform/gdi_test_support.h"

using gdi_testing::DibCanvas;

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// 2 x 2: magenta, red / green, blue.
void PaintQuad(const DibCanvas& c) {
    SetPixel(c.dc, 0, 0, kMagenta);
    SetPixel(c.dc, 1, 0, RGB(255, 0, 0));
    SetPixel(c.dc, 0, 1, RGB(0, 255, 0));
    SetPixel(c.dc, 1, 1, RGB(0, 0, 255));
}

}  // namespace

TEST(GdiBlit, XorBlitTwiceRestoresTheTarget) {
    DibCanvas target(6, 4), source(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            SetPixel(target.dc, x, y, RGB(x * 40, y * 60, 7));
            SetPixel(source.dc, x, y, RGB(200 - x, 3 * y, 250));
        }
    std::vector<BYTE> before(target.Bytes(), target.Bytes() + 4 * 20);
    ASSERT_TRUE(BitBlt(target.dc, 0, 0, 6, 4, source.dc, 0, 0, SRCINVERT));
    EXPECT_EQ(GetPixel(target.dc, 2, 1), RGB(80 ^ 198, 60 ^ 3, 7 ^ 250));
    ASSERT_TRUE(BitBlt(target.dc, 0, 0, 6, 4, source.dc, 0, 0, SRCINVERT));
    EXPECT_EQ(std::vector<BYTE>(target.Bytes(), target.Bytes() + 4 * 20), before);
}

TEST(GdiBlit, RasterOperationsCombineSourceDestinationAndBrush) {
    struct Case {
        const char* name;
        DWORD rop;
        COLORREF expected;
    };
    const COLORREF d = RGB(0x0F, 0xF0, 0x3C), s = RGB(0x33, 0x55, 0xFF), p = RGB(0x80, 0x01, 0x02);
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, s},
        {"SRCAND", SRCAND, RGB(0x03, 0x50, 0x3C)},
        {"SRCPAINT", SRCPAINT, RGB(0x3F, 0xF5, 0xFF)},
        {"SRCINVERT", SRCINVERT, RGB(0x3C, 0xA5, 0xC3)},
        {"BLACKNESS", BLACKNESS, RGB(0, 0, 0)},
        {"WHITENESS", WHITENESS, kWhite},
        {"PATCOPY", PATCOPY, p},
        {"DSTINVERT", DSTINVERT, RGB(0xF0, 0x0F, 0xC3)},
        {"NOTSRCCOPY", NOTSRCCOPY, RGB(0xCC, 0xAA, 0x00)},
    };
    DibCanvas source(1, 1);
    SetPixel(source.dc, 0, 0, s);
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        DibCanvas target(1, 1);
        SetPixel(target.dc, 0, 0, d);
        HBRUSH brush = CreateSolidBrush(p);
        HGDIOBJ old = SelectObject(target.dc, brush);
        ASSERT_TRUE(BitBlt(target.dc, 0, 0, 1, 1, source.dc, 0, 0, t.rop));
        EXPECT_EQ(GetPixel(target.dc, 0, 0), t.expected);
        SelectObject(target.dc, old);
        DeleteObject(brush);
    }
}

TEST(GdiBlit, StretchBltDoublesEachPixelIntoASquare) {
    DibCanvas source(2, 2), target(4, 4);
    PaintQuad(source);
    ASSERT_TRUE(StretchBlt(target.dc, 0, 0, 4, 4, source.dc, 0, 0, 2, 2, SRCCOPY));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(target.dc, x, y), GetPixel(source.dc, x / 2, y / 2)) << x << "," << y;
}

TEST(GdiBlit, BlitWithinOneBitmapMovesOverlappingRectanglesWhole) {
    DibCanvas c(4, 1);
    for (int x = 0; x < 4; ++x) SetPixel(c.dc, x, 0, RGB(x + 1, 0, 0));
    ASSERT_TRUE(BitBlt(c.dc, 1, 0, 3, 1, c.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(c.dc, 1, 0), RGB(1, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 2, 0), RGB(2, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 3, 0), RGB(3, 0, 0));
}

// TransparentImage takes a bitmap or a device context as its source.
class GdiTransparentImage : public ::testing::TestWithParam<bool> {};

TEST_P(GdiTransparentImage, StretchesAndLeavesTheTransparentColourOut) {
    const bool fromDc = GetParam();
    DibCanvas source(2, 2), target(6, 6);
    PaintQuad(source);
    target.Fill(kWhite);
    HANDLE src = fromDc ? static_cast<HANDLE>(source.dc) : static_cast<HANDLE>(source.bitmap);
    ASSERT_TRUE(TransparentImage(target.dc, 1, 1, 4, 4, src, 0, 0, 2, 2, kMagenta));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            COLORREF expected = kWhite;
            if (x >= 1 && x < 5 && y >= 1 && y < 5) {
                COLORREF s = GetPixel(source.dc, (x - 1) / 2, (y - 1) / 2);
                if (s != kMagenta) expected = s;
            }
            EXPECT_EQ(GetPixel(target.dc, x, y), expected) << x << "," << y;
        }
    // A source rectangle inside the source; the key colour can be any colour.
    target.Fill(kWhite);
    ASSERT_TRUE(TransparentImage(target.dc, 0, 0, 2, 2, src, 1, 0, 1, 2, RGB(255, 0, 0)));
    EXPECT_EQ(GetPixel(target.dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(target.dc, 1, 1), RGB(0, 0, 255));
}

INSTANTIATE_TEST_SUITE_P(SourceKinds, GdiTransparentImage, ::testing::Values(false, true),
                         [](const auto& test) { return test.param ? "DeviceContext" : "Bitmap"; });

TEST(GdiBlit, TransparentImageRefusesBadArguments) {
    DibCanvas source(2, 2), target(2, 2);
    EXPECT_FALSE(TransparentImage(target.dc, 0, 0, -1, 2, source.bitmap, 0, 0, 2, 2, kMagenta));
    EXPECT_FALSE(TransparentImage(target.dc, 0, 0, 2, 2, source.bitmap, 0, 0, 0, 2, kMagenta));
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_FALSE(TransparentImage(target.dc, 0, 0, 2, 2, brush, 0, 0, 2, 2, kMagenta));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    DeleteObject(brush);
}

TEST(GdiBlit, MonochromeMasksFollowTheContextColours) {
    // The image-list way of making a mask: source pixels of the background
    // colour become 1, the rest 0; copying the mask back paints 0 in the text
    // colour and 1 in the background colour.
    DibCanvas colour(2, 1);
    SetPixel(colour.dc, 0, 0, kMagenta);
    SetPixel(colour.dc, 1, 0, RGB(1, 2, 3));
    HDC maskDc = CreateCompatibleDC(nullptr);
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(maskDc, mask);
    SetBkColor(colour.dc, kMagenta);
    ASSERT_TRUE(BitBlt(maskDc, 0, 0, 2, 1, colour.dc, 0, 0, SRCCOPY));
    DibCanvas out(2, 1);
    SetTextColor(out.dc, RGB(0, 0, 0));
    SetBkColor(out.dc, kWhite);
    ASSERT_TRUE(BitBlt(out.dc, 0, 0, 2, 1, maskDc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(out.dc, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(out.dc, 1, 0), RGB(0, 0, 0));
    SelectObject(maskDc, old);
    DeleteObject(mask);
    DeleteDC(maskDc);
}

TEST(GdiBlit, StretchDibitsReadsBottomUpRowsFromTheCallersMemory) {
    gdi_testing::DibInfo info(2, 2, 24);
    // Bottom row first: blue, blue; then the top row: red, green.
    const BYTE bits[16] = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    DibCanvas target(4, 4);
    ASSERT_EQ(StretchDIBits(target.dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, info.Info(), DIB_RGB_COLORS, SRCCOPY), 4);
    EXPECT_EQ(GetPixel(target.dc, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(target.dc, 3, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(target.dc, 2, 3), RGB(0, 0, 255));
    // The source rectangle of a bottom-up DIB counts from the bottom row.
    target.Fill(kWhite);
    StretchDIBits(target.dc, 0, 0, 1, 1, 1, 1, 1, 1, bits, info.Info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(0, 255, 0));
}

// The keyboard's pressed look for a key of irregular shape: two layers, each
// the map panel with the key's own pixels replaced by a panel, XORed onto
// the target. Outside the key they cancel; on it normal turns into pressed.
TEST(GdiBlit, XorLayersGiveAnIrregularKeyItsPressedLook) {
    const int w = 4, h = 3, scale = 2;
    const COLORREF key = RGB(0xF0, 0, 5), other = RGB(0xF0, 0, 6);
    const COLORREF normal = RGB(10, 20, 30), pressed = RGB(200, 100, 50);
    // Panels side by side: map, normal, pressed. The key is an L; the rest
    // of the rectangle belongs to another key.
    DibCanvas image(3 * w, h);
    image.Fill(normal);
    RECT pressedPanel{2 * w, 0, 3 * w, h};
    HBRUSH pressedBrush = CreateSolidBrush(pressed);
    FillRect(image.dc, &pressedPanel, pressedBrush);
    DeleteObject(pressedBrush);
    auto isKey = [](int x, int y) { return x == 0 || y == 2; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(image.dc, x, y, isKey(x, y) ? key : other);

    // The target shows the normal panel at scale 2.
    DibCanvas target(w * scale, h * scale);
    ASSERT_TRUE(StretchBlt(target.dc, 0, 0, w * scale, h * scale, image.dc, w, 0, w, h, SRCCOPY));

    DibCanvas layer(w, h);
    for (int panel : {1, 2}) {
        ASSERT_TRUE(TransparentImage(layer.dc, 0, 0, w, h, image.bitmap, panel * w, 0, w, h, RGB(255, 0, 255)));
        ASSERT_TRUE(TransparentImage(layer.dc, 0, 0, w, h, image.bitmap, 0, 0, w, h, key));
        ASSERT_TRUE(StretchBlt(target.dc, 0, 0, w * scale, h * scale, layer.dc, 0, 0, w, h, SRCINVERT));
    }
    for (int y = 0; y < h * scale; ++y)
        for (int x = 0; x < w * scale; ++x) {
            bool onKey = isKey(x / scale, y / scale);
            EXPECT_EQ(GetPixel(target.dc, x, y), onKey ? pressed : normal) << x << "," << y;
        }
}

// Coordinates and sizes at the ends of the int range: whatever part lies on
// the bitmap is copied, nothing else is touched, and no sum wraps around.
TEST(GdiBlit, CoordinatesAtTheEndsOfTheIntRangeCopyOnlyWhatIsVisible) {
    const int kMax = 0x7FFFFFFF, kMin = -kMax - 1;
    DibCanvas source(4, 4), target(4, 4);
    source.Fill(RGB(1, 2, 3));
    struct Case {
        const char* name;
        int x, y, w, h, xs, ys, ws, hs;
        bool paintsTopLeft;
    };
    const Case cases[] = {
        {"far right", kMax - 2, 0, 10, 1, 0, 0, 10, 1, false},
        {"huge width", 0, 0, kMax, 1, 0, 0, kMax, 1, true},
        {"most negative width", 0, 0, kMin, 1, 0, 0, kMin, 1, false},
        {"source far away", 0, 0, 4, 4, kMax - 1, kMax - 1, 4, 4, false},
        {"huge source width", 0, 0, 4, 4, 0, 0, kMax, 4, true},
        {"from far left", kMin + 2, 0, kMax, 4, kMin + 2, 0, kMax, 4, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        target.Fill(kWhite);
        StretchBlt(target.dc, t.x, t.y, t.w, t.h, source.dc, t.xs, t.ys, t.ws, t.hs, SRCCOPY);
        TransparentImage(target.dc, t.x, t.y, t.w, t.h, source.bitmap, t.xs, t.ys, t.ws, t.hs, kMagenta);
        EXPECT_EQ(GetPixel(target.dc, 0, 0), t.paintsTopLeft ? RGB(1, 2, 3) : kWhite);
        EXPECT_EQ(GetPixel(target.dc, 3, 3), kWhite);
    }
    target.Fill(kWhite);
    ASSERT_TRUE(BitBlt(target.dc, kMax - 1, 0, kMax, 4, source.dc, 0, 0, SRCCOPY));
    ASSERT_TRUE(PatBlt(target.dc, kMax - 1, 0, 10, 10, BLACKNESS));
    ASSERT_TRUE(PatBlt(target.dc, 2, 0, kMin, 1, BLACKNESS));
    EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(target.dc, 3, 0), kWhite);
    EXPECT_EQ(GetPixel(target.dc, 0, 1), kWhite);
    gdi_testing::DibInfo info(2, 2, 24);
    const BYTE bits[16] = {};
    StretchDIBits(target.dc, 0, 0, 4, 4, 0, kMin + 1, 2, kMax, bits, info.Info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(GetPixel(target.dc, 3, 3), kWhite);
    // Single pixels out there are simply not on the bitmap.
    EXPECT_EQ(SetPixel(target.dc, kMax, kMax, RGB(9, 9, 9)), CLR_INVALID);
    EXPECT_EQ(GetPixel(target.dc, kMax, kMin), CLR_INVALID);
}
