// Rectangles, lines, polygons and ellipses drawn with the selected pen and brush.
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/platform/gdi_test_support.h"

using gdi_testing::DibCanvas;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

int Count(const DibCanvas& c, int w, int h, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) n += GetPixel(c.dc, x, y) == colour;
    return n;
}

// A canvas with a red 1-pixel pen and a blue brush selected.
struct PenAndBrush {
    DibCanvas c{12, 12};
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH brush = CreateSolidBrush(kBlue);
    HGDIOBJ oldPen, oldBrush;
    PenAndBrush() {
        c.Fill(kWhite);
        oldPen = SelectObject(c.dc, pen);
        oldBrush = SelectObject(c.dc, brush);
    }
    ~PenAndBrush() {
        SelectObject(c.dc, oldPen);
        SelectObject(c.dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
};

}  // namespace

TEST(GdiShapes, RectanglesExcludeTheirRightAndBottomEdges) {
    PenAndBrush t;
    RECT r{2, 3, 6, 5};
    FillRect(t.c.dc, &r, t.brush);
    EXPECT_EQ(Count(t.c, 12, 12, kBlue), 8);
    EXPECT_EQ(GetPixel(t.c.dc, 5, 4), kBlue);
    EXPECT_EQ(GetPixel(t.c.dc, 6, 4), kWhite);

    t.c.Fill(kWhite);
    ASSERT_TRUE(Rectangle(t.c.dc, 1, 1, 6, 5));  // outline 5 x 4, inside 3 x 2
    EXPECT_EQ(Count(t.c, 12, 12, kRed), 14);
    EXPECT_EQ(Count(t.c, 12, 12, kBlue), 6);
    EXPECT_EQ(GetPixel(t.c.dc, 5, 4), kRed);
    EXPECT_EQ(GetPixel(t.c.dc, 6, 5), kWhite);
}

TEST(GdiShapes, LineToLeavesOutItsLastPointAndMovesThePen) {
    PenAndBrush t;
    MoveToEx(t.c.dc, 1, 1, nullptr);
    ASSERT_TRUE(LineTo(t.c.dc, 5, 1));
    ASSERT_TRUE(LineTo(t.c.dc, 5, 5));
    EXPECT_EQ(Count(t.c, 12, 12, kRed), 8);
    EXPECT_EQ(GetPixel(t.c.dc, 5, 1), kRed);
    EXPECT_EQ(GetPixel(t.c.dc, 5, 5), kWhite);
    POINT at{};
    MoveToEx(t.c.dc, 0, 0, &at);
    EXPECT_EQ(at.x, 5);
    EXPECT_EQ(at.y, 5);
    // A diagonal has one pixel per step.
    t.c.Fill(kWhite);
    MoveToEx(t.c.dc, 0, 0, nullptr);
    LineTo(t.c.dc, 6, 3);
    EXPECT_EQ(Count(t.c, 12, 12, kRed), 6);
    // A line between far-away points paints only what shows, and all of it.
    t.c.Fill(kWhite);
    MoveToEx(t.c.dc, -1000000000, 7, nullptr);
    LineTo(t.c.dc, 1000000000, 7);
    EXPECT_EQ(Count(t.c, 12, 12, kRed), 12);
    EXPECT_EQ(GetPixel(t.c.dc, 0, 7), kRed);
    EXPECT_EQ(GetPixel(t.c.dc, 11, 7), kRed);
}

TEST(GdiShapes, PolygonAndEllipseFillInsideTheirOutline) {
    PenAndBrush t;
    SelectObject(t.c.dc, GetStockObject(NULL_PEN));
    const POINT square[] = {{2, 2}, {8, 2}, {8, 6}, {2, 6}};
    ASSERT_TRUE(Polygon(t.c.dc, square, 4));
    EXPECT_EQ(Count(t.c, 12, 12, kBlue), 24);

    t.c.Fill(kWhite);
    SelectObject(t.c.dc, t.pen);
    ASSERT_TRUE(Ellipse(t.c.dc, 1, 1, 11, 11));
    EXPECT_EQ(GetPixel(t.c.dc, 5, 5), kBlue);
    EXPECT_EQ(GetPixel(t.c.dc, 1, 5), kRed);
    EXPECT_EQ(GetPixel(t.c.dc, 1, 1), kWhite);
    EXPECT_EQ(GetPixel(t.c.dc, 11, 5), kWhite);
    // Symmetric about both axes.
    for (int y = 1; y < 11; ++y)
        for (int x = 1; x < 11; ++x) {
            EXPECT_EQ(GetPixel(t.c.dc, x, y), GetPixel(t.c.dc, 11 - x, y)) << x << "," << y;
            EXPECT_EQ(GetPixel(t.c.dc, x, y), GetPixel(t.c.dc, x, 11 - y)) << x << "," << y;
        }
}

TEST(GdiShapes, LinesBetweenTheEndsOfTheIntRangeCrossTheBitmap) {
    const int kMax = 0x7FFFFFFF, kMin = -kMax - 1;
    PenAndBrush t;
    MoveToEx(t.c.dc, kMin, kMin, nullptr);
    ASSERT_TRUE(LineTo(t.c.dc, kMax, kMax));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(GetPixel(t.c.dc, i, i), kRed) << i;
    EXPECT_EQ(Count(t.c, 12, 12, kRed), 12);

    // A triangle whose far corners cover the whole bitmap.
    t.c.Fill(kWhite);
    SelectObject(t.c.dc, GetStockObject(NULL_PEN));
    const POINT huge[] = {{kMin, kMin}, {kMax, kMin}, {0, kMax}};
    ASSERT_TRUE(Polygon(t.c.dc, huge, 3));
    EXPECT_EQ(Count(t.c, 12, 12, kBlue), 144);

    // A rectangle as large as int, its wide pen far outside the bitmap.
    t.c.Fill(kWhite);
    HPEN wide = CreatePen(PS_SOLID, 3, kRed);
    SelectObject(t.c.dc, wide);
    ASSERT_TRUE(Rectangle(t.c.dc, kMin, kMin, kMax, kMax));
    EXPECT_EQ(Count(t.c, 12, 12, kBlue), 144);
    // One at the far end: nothing of it is on the bitmap.
    ASSERT_TRUE(Rectangle(t.c.dc, kMax - 1, 0, kMax, 12));
    EXPECT_EQ(Count(t.c, 12, 12, kBlue), 144);
    SelectObject(t.c.dc, t.pen);
    DeleteObject(wide);
}
