// Fonts through fontconfig and FreeType, and DrawTextW.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/base/utf.h"
#include "tests/platform/gdi_test_support.h"

using gdi_testing::DibCanvas;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// The sign of height matters: it goes straight into lfHeight, where a positive value asks for a
// cell height and a negative one for an em height. The caller owns the returned font; in these
// tests TextCanvas takes it over and deletes it.
HFONT MakeFont(const char16_t* face, LONG height, LONG weight = FW_NORMAL, BYTE quality = ANTIALIASED_QUALITY) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfQuality = quality;
    // The copy stops one short of LF_FACESIZE, so the last element of the zeroed lf stays as the
    // terminator even when face is too long.
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
    return CreateFontIndirectW(&lf);
}

// A white canvas with a font selected and black transparent text.
class TextCanvas {
public:
    // Takes ownership of font. The previously selected font is kept in old_ because it has to go
    // back into the DC before this one can be deleted.
    TextCanvas(int w, int h, HFONT font) : canvas(w, h), font_(font) {
        canvas.Fill(kWhite);
        old_ = SelectObject(canvas.dc, font);
        SetTextColor(canvas.dc, RGB(0, 0, 0));
        SetBkMode(canvas.dc, TRANSPARENT);
    }
    // The font is deselected first, since a font should not be deleted while a DC holds it. The DC
    // is still alive here: the canvas member is destroyed only after this body has run.
    ~TextCanvas() {
        SelectObject(canvas.dc, old_);
        DeleteObject(font_);
    }
    // Bounding box of every pixel that is not white; empty when none.
    RECT Ink() const {
        // Starts inverted, with left and top beyond any canvas used here and right and bottom at
        // -1, so the first inked pixel replaces all four edges.
        RECT box{1 << 20, 1 << 20, -1, -1};
        BITMAP bm{};
        GetObjectW(canvas.bitmap, sizeof bm, &bm);
        for (int y = 0; y < bm.bmHeight; ++y)
            for (int x = 0; x < bm.bmWidth; ++x)
                if (GetPixel(canvas.dc, x, y) != kWhite) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    // Right and bottom are exclusive, as in any RECT: a single inked pixel at (3,
                    // 4) gives {3, 4, 4, 5}.
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        // Any inked pixel makes right at least 1, so a negative value means none was found. Tests
        // rely on the zero rectangle, checking right against 0 to see whether anything was drawn.
        if (box.right < 0) return RECT{0, 0, 0, 0};
        return box;
    }
    // Gathers the distinct colours of the whole canvas, background included, which tells
    // two-colour text from text with blended edges.
    std::set<COLORREF> Colours() const {
        std::set<COLORREF> out;
        BITMAP bm{};
        GetObjectW(canvas.bitmap, sizeof bm, &bm);
        for (int y = 0; y < bm.bmHeight; ++y)
            for (int x = 0; x < bm.bmWidth; ++x) out.insert(GetPixel(canvas.dc, x, y));
        return out;
    }

    DibCanvas canvas;

private:
    HFONT font_;
    HGDIOBJ old_;
};

// Measures with whatever font is selected in dc at the time, so the result is only comparable with
// text drawn or measured in that same font.
SIZE Extent(HDC dc, const char16_t* text) {
    SIZE s{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(platform::WideLength(text)), &s);
    return s;
}

}  // namespace

TEST(GdiText, CentredSingleLineInkIsCentredInTheRectangle) {
    TextCanvas t(120, 60, MakeFont(u"DejaVu Sans", -20));
    RECT r{0, 0, 120, 60};
    int height = DrawTextW(t.canvas.dc, u"HIH", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(height, 0);
    RECT ink = t.Ink();
    ASSERT_GT(ink.right, ink.left);
    // HIH is mirror-symmetric and has no descenders, so the middle of its ink can stand for the
    // middle of the text. One pixel of tolerance absorbs rounding.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 60.0, 1.0);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30.0, 1.0);
}

TEST(GdiText, AlignmentFlagsPlaceTheLine) {
    TextCanvas t(100, 40, MakeFont(u"DejaVu Sans", -14));
    RECT r{10, 5, 90, 35};
    DrawTextW(t.canvas.dc, u"Ab", -1, &r, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    RECT ink = t.Ink();
    EXPECT_LE(ink.right, 90);
    // The ink may stop a little short of the edge because a glyph's advance can include blank
    // space on its right.
    EXPECT_GE(ink.right, 87);
    EXPECT_LE(ink.bottom, 35);
    // The rectangle's bottom is 5 + 30 = 35, so this bound is 17: the ink has to stay within the
    // lowest 18 rows.
    EXPECT_GE(ink.top, 5 + 30 - 17 - 1);
}

TEST(GdiText, CalcRectMeasuresWithoutDrawing) {
    TextCanvas t(200, 100, MakeFont(u"DejaVu Sans", -12));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(t.canvas.dc, &tm));
    SIZE extent = Extent(t.canvas.dc, u"Shift");

    RECT r{5, 7, 500, 7};
    int h = DrawTextW(t.canvas.dc, u"Shift", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(h, tm.tmHeight);
    EXPECT_EQ(r.left, 5);
    // Left and top stay put, and right is pulled in from 500 to the measured width, which must
    // agree with GetTextExtentPoint32W.
    EXPECT_EQ(r.right, 5 + extent.cx);
    EXPECT_EQ(r.bottom, 7 + tm.tmHeight);
    EXPECT_EQ(t.Ink().right, 0);  // nothing drawn

    // Word breaks: several lines, none wider than the box unless a word is.
    LONG pair = Extent(t.canvas.dc, u"Shift Shift").cx;
    // Wide enough for two words and 3 spare pixels but not for a third, so four words make two
    // lines. The reported width is that of one pair, without the space at which the line broke.
    RECT box{0, 0, pair + 3, 0};
    h = DrawTextW(t.canvas.dc, u"Shift Shift Shift Shift", -1, &box, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(h, 2 * tm.tmHeight);
    EXPECT_EQ(box.right, pair);
    // Line breaks without DT_SINGLELINE.
    RECT lines{0, 0, 500, 0};
    // The \r\n pair counts as one break and the lone \n as another, which gives three lines.
    EXPECT_EQ(DrawTextW(t.canvas.dc, u"a\r\nb\nc", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
    // An empty label still takes one line.
    RECT empty{3, 3, 50, 3};
    EXPECT_EQ(DrawTextW(t.canvas.dc, u"", -1, &empty, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    // No text has no width, so right moves back to left, which is 3.
    EXPECT_EQ(empty.right, 3);
}

TEST(GdiText, PrefixesUnderlineUnlessNoPrefix) {
    TextCanvas t(200, 40, MakeFont(u"DejaVu Sans", -12));
    // Measures text on one line under the given flags; only the right edge matters, and as left is
    // 0 it equals the width.
    auto width = [&](const char16_t* text, UINT flags) {
        RECT r{0, 0, 500, 0};
        DrawTextW(t.canvas.dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE | flags);
        return r.right;
    };
    // A single & is markup and takes no room, and && stands for one literal &. With DT_NOPREFIX
    // each & is an ordinary character with a width of its own.
    EXPECT_EQ(width(u"&File", 0), width(u"File", DT_NOPREFIX));
    EXPECT_EQ(width(u"a&&b", 0), width(u"a&b", DT_NOPREFIX));
    EXPECT_GT(width(u"&File", DT_NOPREFIX), width(u"File", DT_NOPREFIX));

    // The underline lies under the letter, below the baseline.
    RECT r{0, 0, 200, 40};
    DrawTextW(t.canvas.dc, u"&Hi", -1, &r, DT_SINGLELINE);
    RECT withPrefix = t.Ink();
    // The first drawing must be wiped, or its underline would still count in the second Ink() and
    // the two bottoms would be equal.
    t.canvas.Fill(kWhite);
    DrawTextW(t.canvas.dc, u"Hi", -1, &r, DT_SINGLELINE);
    EXPECT_GT(withPrefix.bottom, t.Ink().bottom);
}

TEST(GdiText, NegativeHeightIsTheEmAndPositiveTheCell) {
    for (LONG h : {12, 20, 33}) {
        SCOPED_TRACE(h);
        TextCanvas cell(10, 10, MakeFont(u"DejaVu Sans", h));
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(cell.canvas.dc, &tm));
        EXPECT_EQ(tm.tmHeight, h);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);

        TextCanvas em(10, 10, MakeFont(u"DejaVu Sans", -h));
        ASSERT_TRUE(GetTextMetricsW(em.canvas.dc, &tm));
        // Internal leading is the part of the cell beyond the em. For h = 20, a height of 20 gives
        // a cell of 20, while -20 gives an em of 20 inside a taller cell.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, h);
        EXPECT_GT(tm.tmHeight, h);
    }
}

TEST(GdiText, BoldIsWiderAndReportsItsWeight) {
    TextCanvas normal(10, 10, MakeFont(u"DejaVu Sans", -16, FW_NORMAL));
    TextCanvas bold(10, 10, MakeFont(u"DejaVu Sans", -16, FW_BOLD));
    EXPECT_GT(Extent(bold.canvas.dc, u"Keyboard").cx, Extent(normal.canvas.dc, u"Keyboard").cx);
    TEXTMETRICW tm{};
    GetTextMetricsW(bold.canvas.dc, &tm);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    GetTextMetricsW(normal.canvas.dc, &tm);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
}

// Callback for EnumFontFamiliesW; param carries a pointer to the caller's set. Returning 0 ends
// the enumeration, so a font of another type is still recorded but nothing after it is.
int CollectFamily(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM param) {
    auto* names = reinterpret_cast<std::set<std::u16string>*>(param);
    names->insert(lf->lfFaceName);
    return type == TRUETYPE_FONTTYPE ? 1 : 0;
}

TEST(GdiText, TahomaResolvesToAnInstalledFace) {
    TextCanvas t(80, 30, MakeFont(u"Tahoma", -12));
    WCHAR face[LF_FACESIZE] = {};
    ASSERT_GT(GetTextFaceW(t.canvas.dc, LF_FACESIZE, face), 0);
    std::set<std::u16string> families;
    // A null family name lists the installed families instead of the styles of one, so the face
    // that the DC reports can be looked up among them.
    EnumFontFamiliesW(t.canvas.dc, nullptr, CollectFamily, reinterpret_cast<LPARAM>(&families));
    EXPECT_TRUE(families.count(face)) << platform::ToUtf8(face);
    EXPECT_TRUE(families.count(u"DejaVu Sans"));
    // The device's own face is offered even where the host lacks it.
    EXPECT_TRUE(families.count(u"Tahoma"));
    RECT r{0, 0, 80, 30};
    DrawTextW(t.canvas.dc, u"Tab", -1, &r, DT_SINGLELINE);
    EXPECT_GT(t.Ink().right, 0);
}

TEST(GdiText, ClearTypeQualityAntialiasesAndNonAntialiasedIsMono) {
    TextCanvas smooth(60, 30, MakeFont(u"DejaVu Sans", -14, FW_NORMAL, CLEARTYPE_QUALITY));
    TextCanvas mono(60, 30, MakeFont(u"DejaVu Sans", -14, FW_NORMAL, NONANTIALIASED_QUALITY));
    RECT r{0, 0, 60, 30};
    DrawTextW(smooth.canvas.dc, u"Sa", -1, &r, DT_SINGLELINE);
    DrawTextW(mono.canvas.dc, u"Sa", -1, &r, DT_SINGLELINE);
    // More than three colours means at least two shades besides black and white, which only
    // blended glyph edges can produce here.
    EXPECT_GT(smooth.Colours().size(), 3u);
    EXPECT_EQ(mono.Colours(), (std::set<COLORREF>{RGB(0, 0, 0), kWhite}));
}

TEST(GdiText, TextIsClippedToTheRectangleUnlessNoClip) {
    TextCanvas t(100, 30, MakeFont(u"DejaVu Sans", -16));
    RECT r{0, 0, 12, 30};
    DrawTextW(t.canvas.dc, u"WWWW", -1, &r, DT_SINGLELINE);
    EXPECT_LE(t.Ink().right, 12);
    t.canvas.Fill(kWhite);
    DrawTextW(t.canvas.dc, u"WWWW", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    // The same text and rectangle now run past x = 30, which also shows that the limit of 12 above
    // came from clipping and not from short text.
    EXPECT_GT(t.Ink().right, 30);
}

TEST(GdiText, ExtTextOutOpaqueFillsTheRectangleWithTheBackground) {
    TextCanvas t(40, 20, MakeFont(u"DejaVu Sans", -10));
    SetBkColor(t.canvas.dc, RGB(0, 0, 255));
    RECT r{2, 2, 30, 18};
    // ETO_OPAQUE fills the rectangle even though TextCanvas set the background mode to
    // TRANSPARENT. As right and bottom are exclusive, (29, 17) is the last filled pixel and (30,
    // 18) is outside.
    ASSERT_TRUE(ExtTextOutW(t.canvas.dc, 4, 4, ETO_OPAQUE | ETO_CLIPPED, &r, u"x", 1, nullptr));
    EXPECT_EQ(GetPixel(t.canvas.dc, 29, 17), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(t.canvas.dc, 30, 18), kWhite);
}

TEST(GdiText, EndEllipsisShortensTheLineToFit) {
    TextCanvas t(200, 30, MakeFont(u"DejaVu Sans", -12));
    RECT r{0, 0, 40, 0};
    DrawTextW(t.canvas.dc, u"A rather long label", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
    // With DT_CALCRECT the reported width is that of the shortened text, so it has to fit the 40
    // pixels given.
    EXPECT_LE(r.right, 40);
    EXPECT_GT(r.right, 0);
}

TEST(GdiText, TextAlignSetsTheReferencePointOfTextOut) {
    TextCanvas t(100, 50, MakeFont(u"DejaVu Sans", -16));
    // SetTextAlign returns the previous setting, so this also checks the default of a new DC.
    EXPECT_EQ(SetTextAlign(t.canvas.dc, TA_RIGHT | TA_BASELINE), static_cast<UINT>(TA_LEFT | TA_TOP));
    ASSERT_TRUE(TextOutW(t.canvas.dc, 60, 30, u"HH", 2));
    RECT ink = t.Ink();
    EXPECT_LE(ink.right, 60);
    EXPECT_GE(ink.right, 57);
    // Ink's bottom is exclusive: 30 means that the last inked row is 29, directly above the
    // baseline.
    EXPECT_EQ(ink.bottom, 30);  // capitals sit on the baseline

    // With the current position, text follows text.
    t.canvas.Fill(kWhite);
    SetTextAlign(t.canvas.dc, TA_LEFT | TA_TOP | TA_UPDATECP);
    MoveToEx(t.canvas.dc, 5, 5, nullptr);
    // Under TA_UPDATECP the 0, 0 passed here is ignored; the text starts at the current position
    // and then advances it by its width. The later MoveToEx reads that position back through its
    // last argument.
    TextOutW(t.canvas.dc, 0, 0, u"HH", 2);
    POINT at{};
    MoveToEx(t.canvas.dc, 0, 0, &at);
    EXPECT_EQ(at.x, 5 + Extent(t.canvas.dc, u"HH").cx);
    EXPECT_GE(t.Ink().left, 5);
}

// Rectangles and points anywhere in the range of int: text lands where the
// arithmetic puts it, clipped to the bitmap, and no sum wraps around.
TEST(GdiText, RectanglesAndPointsAtTheEndsOfTheIntRange) {
    const LONG kMax = 0x7FFFFFFF, kMin = -kMax - 1;
    TextCanvas t(40, 20, MakeFont(u"Tahoma", -12));
    RECT all{kMin, kMin, kMax, kMax};
    // The middle of this rectangle is (kMin + kMax) / 2, or -1 / 2, which truncates to 0, while
    // its width does not fit in 32 bits.
    EXPECT_GT(DrawTextW(t.canvas.dc, u"Wide", -1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX), 0);
    RECT edge{kMax - 5, 0, kMax, 10};
    ASSERT_GT(DrawTextW(t.canvas.dc, u"Wide", -1, &edge, DT_CALCRECT), 0);
    // Left plus the text width would pass the top of the range, so the edge stops at kMax.
    EXPECT_EQ(edge.right, kMax);
    RECT farRight{kMax - 5, kMax - 5, kMax, kMax};
    DrawTextW(t.canvas.dc, u"Wide", -1, &farRight, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    SetTextAlign(t.canvas.dc, TA_BASELINE | TA_CENTER);
    EXPECT_TRUE(TextOutW(t.canvas.dc, kMax, kMin, u"Wide", 4));
    SetTextAlign(t.canvas.dc, TA_UPDATECP);
    MoveToEx(t.canvas.dc, kMax - 1, 0, nullptr);
    EXPECT_TRUE(TextOutW(t.canvas.dc, 0, 0, u"Wide", 4));
    POINT position{};
    MoveToEx(t.canvas.dc, 0, 0, &position);
    // The advance from kMax - 1 likewise stops at kMax and does not turn negative.
    EXPECT_EQ(position.x, kMax);
    // Only the first call drew anything: a line centred on the origin.
    RECT ink = t.Ink();
    // The line straddles the origin, so its left and upper parts are cut off and the visible ink
    // begins in the first column and row.
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.top, 0);
}

TEST(GdiText, NullTextDrawsNothingAndLeavesTheRectangle) {
    TextCanvas t(60, 30, MakeFont(u"DejaVu Sans", -12));
    for (int count : {0, -1, 3}) {
        for (UINT flags : {0u, UINT(DT_CALCRECT), UINT(DT_CALCRECT | DT_SINGLELINE), UINT(DT_SINGLELINE | DT_BOTTOM)}) {
            SCOPED_TRACE(testing::Message() << "count " << count << " flags 0x" << std::hex << flags);
            RECT r{4, 5, 50, 25};
            // Null text is refused for every count, even 3, and the rectangle stays as it was even
            // under DT_CALCRECT, which otherwise rewrites it.
            EXPECT_EQ(DrawTextW(t.canvas.dc, nullptr, count, &r, flags), 0);
            EXPECT_EQ(r.left, 4);
            EXPECT_EQ(r.top, 5);
            EXPECT_EQ(r.right, 50);
            EXPECT_EQ(r.bottom, 25);
        }
    }
}

// With DT_VCENTER or DT_BOTTOM the result is where the text's bottom lies
// below the rectangle's top, whether it is measured or drawn; a text whose
// bottom is the top still reports 1, as 0 is a failure.
TEST(GdiText, BottomAndCentredSingleLinesReturnTheOffsetOfTheTextBottom) {
    TextCanvas t(200, 100, MakeFont(u"DejaVu Sans", -12));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(t.canvas.dc, &tm));
    const int h = tm.tmHeight;
    // Expected values follow from the line height h. If h were 15, centring in a box of height 0
    // would put the bottom 15 - 7 = 8 below the top, and in a box of 40 it would be (54 - 15) / 2
    // + 15 - 7 = 27, where 54 is the sum of top 7 and bottom 47.
    struct Case {
        LONG boxHeight;
        UINT align;
        int expected;
    } cases[] = {
        {0, DT_BOTTOM, 1},
        {40, DT_BOTTOM, 40},
        {h, DT_BOTTOM, h},
        {0, DT_VCENTER, h - h / 2},
        {40, DT_VCENTER, (14 + 40 - h) / 2 + h - 7},
        {h, DT_VCENTER, h},
        {40, DT_TOP, h},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.boxHeight << " align 0x" << std::hex << c.align);
        // The top is 7 and not 0, so a result given as an absolute y coordinate would not pass for
        // an offset.
        RECT measured{5, 7, 150, 7 + c.boxHeight};
        EXPECT_EQ(DrawTextW(t.canvas.dc, u"Shift", -1, &measured, DT_CALCRECT | DT_SINGLELINE | c.align), c.expected);
        EXPECT_EQ(measured.right, 5 + Extent(t.canvas.dc, u"Shift").cx);
        // The measured rectangle always grows from its top by one line, whatever the alignment;
        // only the return value depends on it.
        EXPECT_EQ(measured.bottom, 7 + h);
        RECT drawn{5, 7, 150, 7 + c.boxHeight};
        EXPECT_EQ(DrawTextW(t.canvas.dc, u"Shift", -1, &drawn, DT_SINGLELINE | DT_NOCLIP | c.align), c.expected);
    }
}
