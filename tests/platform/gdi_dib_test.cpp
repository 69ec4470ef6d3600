// DIB sections: the memory a program reads is exactly the memory GDI paints.
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/platform/gdi_test_support.h"

using gdi_testing::DibCanvas;
using gdi_testing::DibInfo;

// Compares two views of one bitmap: the tests paint with GDI and look at the bytes, or write bytes
// and read the colour back with GetPixel. A DibInfo describes size, depth, and palette or masks,
// and a DibCanvas built from it supplies the context, the bitmap and the pointer to its bits. Rows
// are padded to four bytes, and a positive height stores the bottom row first, so the offsets
// count rows from the end of memory. Later tests cover refused headers, memory owned by the
// caller, and compatible bitmaps, which expose no bits.
TEST(GdiDib, TwentyFourBitRowsAreBottomUpBgrAndPaddedToFourBytes) {
    DibCanvas c(5, 3);  // 15 bytes of pixels per row, padded to 16
    ASSERT_NE(c.bitmap, nullptr);
    ASSERT_NE(c.bits, nullptr);
    c.Fill(RGB(255, 255, 255));
    SetPixel(c.dc, 1, 0, RGB(0x11, 0x22, 0x33));
    // Right and bottom are exclusive, so this covers just x 3 and 4 of row 1.
    RECT r{3, 1, 5, 2};
    HBRUSH brush = CreateSolidBrush(RGB(0x44, 0x55, 0x66));
    FillRect(c.dc, &r, brush);
    DeleteObject(brush);

    // At three bytes per pixel, (1, 0) starts at 2 * 16 + 1 * 3 = 35, with its bytes in the order
    // blue, green, red.
    const BYTE* b = c.Bytes();
    // Top row (y 0) is the last row in memory.
    EXPECT_EQ(b[2 * 16 + 3 + 0], 0x33);
    EXPECT_EQ(b[2 * 16 + 3 + 1], 0x22);
    EXPECT_EQ(b[2 * 16 + 3 + 2], 0x11);
    // y 1 is the middle row; x 3 and 4 filled, x 2 not.
    EXPECT_EQ(b[1 * 16 + 9], 0x66);
    EXPECT_EQ(b[1 * 16 + 10], 0x55);
    EXPECT_EQ(b[1 * 16 + 11], 0x44);
    // Byte 14 is the red of x 4 (4 * 3 + 2); byte 6 is the blue of x 2 and still white.
    EXPECT_EQ(b[1 * 16 + 14], 0x44);
    EXPECT_EQ(b[1 * 16 + 6], 0xFF);
    // Padding bytes are never painted.
    for (int row = 0; row < 3; ++row) EXPECT_EQ(b[row * 16 + 15], 0) << row;

    // What the program writes into the bits, GDI reads.
    BYTE* bottomLeft = c.Bytes();
    // The first byte in memory belongs to (0, 2), the left end of the bottom row; blue comes
    // first, so red is the 3.
    bottomLeft[0] = 0x01, bottomLeft[1] = 0x02, bottomLeft[2] = 0x03;
    EXPECT_EQ(GetPixel(c.dc, 0, 2), RGB(0x03, 0x02, 0x01));

    DIBSECTION ds{};
    // The size passed in selects the structure: the same call fills a DIBSECTION here and a plain
    // BITMAP below.
    ASSERT_EQ(GetObjectW(c.bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidth, 5);
    EXPECT_EQ(ds.dsBm.bmHeight, 3);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
    EXPECT_EQ(ds.dsBm.bmBits, c.bits);
    EXPECT_EQ(ds.dsBmih.biHeight, 3);
    // 3 rows of 16 bytes, padding included.
    EXPECT_EQ(ds.dsBmih.biSizeImage, 48u);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(c.bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBits, c.bits);
}

TEST(GdiDib, NegativeHeightLaysRowsOutTopDown) {
    DibInfo info(3, -2, 24);
    DibCanvas topDown(info);
    ASSERT_NE(topDown.bits, nullptr);
    // x 2 is 6 bytes into its row, and without the bottom-up order row 1 is the second in memory.
    SetPixel(topDown.dc, 2, 1, RGB(9, 8, 7));
    const BYTE* b = topDown.Bytes();
    EXPECT_EQ(b[12 + 6], 7);  // row 1 starts at 12 (9 bytes padded to 12)
    EXPECT_EQ(b[12 + 7], 8);
    EXPECT_EQ(b[12 + 8], 9);
}

// One pixel format with the raw bytes of its first pixel. The masks matter only with BI_BITFIELDS;
// palette depths use the two colours that the test loop sets.
struct PackedCase {
    const char* name;
    int bits;
    DWORD compression;
    DWORD masks[3];
    std::vector<BYTE> firstBytes;  // pixel (0, 0) and on
    COLORREF expected;             // colour of pixel (0, 0)
};

TEST(GdiDib, PalettesAndBitfieldsAreReadThroughTheBits) {
    // Sixteen-bit values are stored low byte first, so {0x00, 0x7C} is 0x7C00, full red in 5-5-5.
    // A five-bit level is widened to eight: 0x10 is 16 of 31, and 16 * 255 / 31 rounds to 132.
    const PackedCase cases[] = {
        {"8-bit palette", 8, BI_RGB, {}, {2}, RGB(10, 20, 30)},
        {"4-bit high nibble is the left pixel", 4, BI_RGB, {}, {0x21}, RGB(10, 20, 30)},
        {"1-bit top bit is the left pixel", 1, BI_RGB, {}, {0x80}, RGB(200, 0, 0)},
        {"16-bit 5-6-5 red", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8}, RGB(255, 0, 0)},
        {"16-bit 5-6-5 green", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07}, RGB(0, 255, 0)},
        {"16-bit default is 5-5-5", 16, BI_RGB, {}, {0x00, 0x7C}, RGB(255, 0, 0)},
        {"16-bit 5-5-5 mid blue", 16, BI_RGB, {}, {0x10, 0x00}, RGB(0, 0, 132)},
        {"32-bit", 32, BI_RGB, {}, {0x30, 0x20, 0x10, 0x00}, RGB(0x10, 0x20, 0x30)},
    };
    for (const PackedCase& t : cases) {
        SCOPED_TRACE(t.name);
        DibInfo info(4, 2, t.bits, t.compression);
        if (t.compression == BI_BITFIELDS) info.SetMasks(t.masks[0], t.masks[1], t.masks[2]);
        if (t.bits <= 8) {
            // RGBQUAD lists blue first, so {0, 0, 200} is a red and {30, 20, 10} is RGB(10, 20,
            // 30). The table is filled before the canvas is created from it.
            info.colours[1] = RGBQUAD{0, 0, 200, 0};
            info.colours[2] = RGBQUAD{30, 20, 10, 0};
        }
        DibCanvas c(info);
        ASSERT_NE(c.bits, nullptr);
        // Pixel (0, 0) is in the top row, the last in memory.
        int stride = ((4 * t.bits + 31) / 32) * 4;
        BYTE* top = c.Bytes() + stride;
        for (std::size_t i = 0; i < t.firstBytes.size(); ++i) top[i] = t.firstBytes[i];
        EXPECT_EQ(GetPixel(c.dc, 0, 0), t.expected);
    }
}

TEST(GdiDib, PaintingPalettedAndSixteenBitDibsWritesTheirOwnFormat) {
    DibInfo info8(4, 1, 8);
    info8.colours[1] = RGBQUAD{0, 0, 255, 0};    // red
    info8.colours[2] = RGBQUAD{255, 255, 255, 0};  // white
    DibCanvas paletted(info8);
    SetPixel(paletted.dc, 1, 0, RGB(250, 10, 0));  // nearest entry: red
    SetPixel(paletted.dc, 2, 0, RGB(240, 240, 240));
    // One byte per pixel holds the palette index, not a colour, so the painted shade is lost and
    // entry 1 remains.
    EXPECT_EQ(paletted.Bytes()[1], 1);
    EXPECT_EQ(paletted.Bytes()[2], 2);

    DibInfo info16(2, 1, 16, BI_BITFIELDS);
    info16.SetMasks(0xF800, 0x07E0, 0x001F);
    DibCanvas rgb565(info16);
    SetPixel(rgb565.dc, 1, 0, RGB(0, 0, 255));
    // Pixel 1 starts at byte 2, and pure blue is 0x001F, stored low byte first.
    EXPECT_EQ(rgb565.Bytes()[2], 0x1F);
    EXPECT_EQ(rgb565.Bytes()[3], 0x00);
    EXPECT_EQ(GetPixel(rgb565.dc, 1, 0), RGB(0, 0, 255));
}

TEST(GdiDib, BadHeadersAreRefused) {
    // Starts out non-null, so the check below shows that a refused call resets the pointer.
    void* bits = reinterpret_cast<void*>(1);
    DibInfo zeroWidth(0, 4, 24);
    EXPECT_EQ(CreateDIBSection(nullptr, zeroWidth.Info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    DibInfo oddDepth(4, 4, 7);
    EXPECT_EQ(CreateDIBSection(nullptr, oddDepth.Info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    DibInfo overlapping(4, 4, 16, BI_BITFIELDS);
    // The first two masks share the bits 0x0F00, so a pixel could not be split into separate
    // channels.
    overlapping.SetMasks(0xFF00, 0x0FF0, 0x000F);
    EXPECT_EQ(CreateDIBSection(nullptr, overlapping.Info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(GdiDib, BitmapFromPointerPaintsTheCallersMemory) {
    // The vector owns the pixels and has to outlive the bitmap that paints into them.
    std::vector<BYTE> memory(2 * 8, 0);  // 2 rows of 8 bytes, stride wider than needed
    DibInfo info(2, 2, 24);
    HBITMAP bitmap = CreateBitmapFromPointer(info.Info(), 8, memory.data());
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetPixel(dc, 1, 0, RGB(1, 2, 3));  // top row: the second in memory
    // Bottom-up with a stride of 8, pixel (1, 0) starts at 8 + 3 = 11: blue there, red two bytes
    // on.
    EXPECT_EQ(memory[8 + 3], 3);
    EXPECT_EQ(memory[8 + 5], 1);
    BITMAP bm{};
    GetObjectW(bitmap, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidthBytes, 8);
    EXPECT_EQ(bm.bmBits, memory.data());
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(GdiDib, CompatibleBitmapReportsTheScreenDepthAndSnapshotsItsPixels) {
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 3, 2);
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, GetDeviceCaps(screen, BITSPIXEL));
    // Unlike a DIB section, this bitmap gives the program no pointer to its pixels.
    EXPECT_EQ(bm.bmBits, nullptr);
    HGDIOBJ old = SelectObject(screen, bitmap);
    SetPixel(screen, 2, 1, RGB(0x12, 0x34, 0x56));
    // Puts the default bitmap back, which the monochrome check further down relies on.
    SelectObject(screen, old);
    platform::Surface s = platform::SnapshotBitmap(bitmap);
    ASSERT_EQ(s.width, 3);
    // Row takes y and the index is x; the snapshot holds 0xRRGGBB, so red 0x12 is the highest of
    // the three bytes.
    EXPECT_EQ(s.Row(1)[2], 0x123456u);
    // A context that holds only its default bitmap makes monochrome bitmaps.
    HBITMAP mono = CreateCompatibleBitmap(screen, 4, 4);
    GetObjectW(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(mono);
    DeleteObject(bitmap);
    DeleteDC(screen);
}
