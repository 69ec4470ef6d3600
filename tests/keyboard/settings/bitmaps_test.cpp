// The library's own bitmaps: sizes and depths of the icons, and the pixels of
// the glyphs the keyboard draws.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "keyboard_fixture.h"

namespace {

// The height is compared with its sign: a bitmap stored top-down has a negative biHeight and would
// not match.
struct BitmapCase {
    int id;
    LONG width;
    LONG height;
    WORD bits;
};

void PrintTo(const BitmapCase& c, std::ostream* os) { *os << c.id; }

class Bitmaps : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(Bitmaps, HaveTheirSizeAndDepth) {
    // The fixture sets moduleInstance, which the resource calls below need.
    keyboard_testing::KeyboardFixture device;
    HRSRC resource = FindResourceW(moduleInstance, MAKEINTRESOURCEW(GetParam().id), RT_BITMAP);
    ASSERT_NE(resource, nullptr);
    // A bitmap resource has no file header; its data begins with the BITMAPINFOHEADER.
    auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(moduleInstance, resource)));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->biWidth, GetParam().width);
    EXPECT_EQ(header->biHeight, GetParam().height);
    EXPECT_EQ(header->biBitCount, GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(Resources, Bitmaps,
                         ::testing::Values(BitmapCase{101, 16, 16, 8}, BitmapCase{102, 32, 16, 8},
                                           BitmapCase{104, 32, 32, 8}, BitmapCase{105, 64, 32, 8},
                                           BitmapCase{118, 6, 6, 1}, BitmapCase{119, 6, 6, 1},
                                           BitmapCase{120, 16, 16, 4}));

// The black pixels of a bitmap resource, as (row, column).
std::set<std::pair<int, int>> BlackPixels(int id, int size) {
    std::set<std::pair<int, int>> black;
    HBITMAP bitmap = LoadBitmapW(moduleInstance, MAKEINTRESOURCEW(id));
    EXPECT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            // Anything but pure black or white is reported, which includes the CLR_INVALID that
            // GetPixel returns when it fails.
            if (c == 0) black.insert({y, x});
            else EXPECT_EQ(c, 0x00FFFFFFu) << "row " << y << " column " << x;
        }
    }
    // The bitmap must leave the device context before DeleteObject, since GDI does not delete a
    // bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return black;
}

TEST(Glyphs, TheBackspaceArrowIsExactlyItsPixels) {
    keyboard_testing::KeyboardFixture device;
    // The shape is symmetrical about row 7, whose left end at column 3 is the tip. The 6 pixels
    // here, 12 in rows 6 and 8 and 7 in row 7 make 25.
    std::set<std::pair<int, int>> arrow = {{4, 6}, {5, 5}, {5, 6}, {9, 5}, {9, 6}, {10, 6}};
    for (int x = 4; x <= 9; ++x) arrow.insert({6, x}), arrow.insert({8, x});
    for (int x = 3; x <= 9; ++x) arrow.insert({7, x});
    EXPECT_EQ(BlackPixels(120, 16), arrow);
}

TEST(Glyphs, TheCalculatorIndicatorsAreExactlyTheirPixels) {
    keyboard_testing::KeyboardFixture device;
    std::set<std::pair<int, int>> memory, history;
    // Columns 0, 1, 4 and 5 form two upright strokes. The loop below joins them with full rows, 1
    // and 2 for memory, 3 and 4 for history, giving 28 pixels each.
    for (int x : {0, 1, 4, 5}) {
        memory.insert({0, x});
        for (int y : {3, 4, 5}) memory.insert({y, x});
        for (int y : {0, 1, 2}) history.insert({y, x});
        history.insert({5, x});
    }
    for (int x = 0; x < 6; ++x) memory.insert({1, x}), memory.insert({2, x}), history.insert({3, x}),
                                history.insert({4, x});
    EXPECT_EQ(BlackPixels(118, 6), memory);
    EXPECT_EQ(BlackPixels(119, 6), history);
}

}  // namespace
