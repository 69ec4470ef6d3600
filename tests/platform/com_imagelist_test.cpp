/*
 * Builds small bitmaps in memory, cuts them into image lists with ImageList_AddMasked, and checks
 * the result both by reading the stored images and by drawing one onto a bitmap. The strips give
 * each image its own colour, so a wrong cut shows up as a wrong pixel. The second test covers
 * input that yields no image.
 */
#include "platform/controls/imagelist.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/gdi/bitmap_pixels.h"

namespace {

constexpr std::uint32_t kMagenta = 0xFF00FF;

// A strip of w x h where column x has colour(x), made as a bitmap.
template <typename Colour>
HBITMAP MakeStrip(int w, int h, Colour colour) {
    // Pixels are appended row by row from the top as red, green, blue and an opaque alpha, so
    // 0x112233 becomes 0x11, 0x22, 0x33, 255.
    platform::RgbaImage image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = colour(x, y);
            image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                                     static_cast<std::uint8_t>(c), 255});
        }
    return platform::CreateDibFromImage(image, 24);
}

TEST(ImageList, AddMaskedSplitsAStripIntoImagesOfTheListWidth) {
    HIMAGELIST list = ImageList_Create(16, 16, 0xFF, 0, 1);
    ASSERT_NE(list, nullptr);
    // Three 16-pixel images: the middle one has a magenta column at x = 5.
    HBITMAP strip = MakeStrip(48, 16, [](int x, int) -> std::uint32_t {
        // Column 21 of the strip is column 5 of the second image, since that image covers columns
        // 16 to 31.
        if (x == 16 + 5) return kMagenta;
        return x < 16 ? 0x112233 : x < 32 ? 0x445566 : 0x778899;
    });
    // The result is the index of the first image added: 48 / 16 makes three images at 0 to 2, so
    // the next call starts at 3.
    EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 3);  // appended
    EXPECT_EQ(ImageList_GetImageCount(list), 6);
    DeleteObject(strip);  // the list keeps its own copy

    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    auto middle = platform::ImageListImage(list, 1);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->Pixel(5, 3)[3], 0);    // masked out
    EXPECT_EQ(middle->Pixel(6, 3)[3], 255);
    EXPECT_EQ(middle->Pixel(6, 3)[0], 0x44);

    // Drawing leaves the transparent column alone.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = MakeStrip(16, 16, [](int, int) { return 0xFFFFFFu; });
    HGDIOBJ old = SelectObject(dc, target);
    ASSERT_TRUE(ImageList_Draw(list, 1, dc, 0, 0, ILD_TRANSPARENT));
    // The bitmap has to leave the DC before it is read and deleted.
    SelectObject(dc, old);
    platform::Surface drawn = platform::SnapshotBitmap(target);
    // The target began white, so white at column 5 means nothing was drawn there, while column 6
    // takes the image's colour.
    EXPECT_EQ(drawn.Row(3)[5] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(drawn.Row(3)[6] & 0xFFFFFF, 0x445566u);
    DeleteObject(target);
    DeleteDC(dc);

    EXPECT_TRUE(ImageList_Destroy(list));
    // A destroyed handle is still answered: a second destroy fails and the count reads 0.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
}

TEST(ImageList, StripNarrowerThanOneImageAddsNothing) {
    HIMAGELIST list = ImageList_Create(32, 32, 0xFF, 0, 1);
    HBITMAP strip = MakeStrip(16, 16, [](int, int) { return 0u; });
    // Only whole images count: 16 / 32 gives none, which is reported as -1 and leaves the list
    // empty.
    EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_EQ(ImageList_AddMasked(list, nullptr, 0), -1);
    EXPECT_EQ(ImageList_Create(0, 16, 0, 0, 1), nullptr);
    DeleteObject(strip);
    ImageList_Destroy(list);
}

}  // namespace
