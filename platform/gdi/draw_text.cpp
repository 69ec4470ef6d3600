// DrawTextW: prefixes, lines and word breaks, alignment, the end ellipsis,
// clipping and DT_CALCRECT.
#include <algorithm>

#include "platform/base/lasterror.h"
#include "platform/base/utf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/rects.h"
#include "platform/gdi/text_run.h"

using namespace platform::gdi;

namespace {

constexpr long long kIntMax = 0x7FFFFFFF;

// A line as it will be drawn. The underline index counts characters of this line's own text, so
// code that splits or shortens a line must shift or clear it; DrawTextW sets width once the text
// is final.
struct Line {
    std::u32string text;
    int underline = -1;  // prefix-underlined character
    int width = 0;
};

// "&x" underlines x and "&&" is "&", unless DT_NOPREFIX.
Line StripPrefixes(const std::u32string& text, bool prefixes) {
    Line line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (prefixes && c == U'&' && i + 1 < text.size()) {
            ++i;
            // The index is taken in the stripped text: "a&bc" gives "abc" with 1. With several
            // prefixes the last one wins.
            if (text[i] != U'&') line.underline = static_cast<int>(line.text.size());
            c = text[i];
        } else if (prefixes && c == U'&') {
            // A lone "&" at the very end has nothing to underline and is dropped.
            continue;
        }
        line.text.push_back(c);
    }
    return line;
}

std::vector<Line> SplitParagraphs(const Line& all) {
    std::vector<Line> lines(1);
    for (std::size_t i = 0; i < all.text.size(); ++i) {
        char32_t c = all.text[i];
        if (c == U'\r' || c == U'\n') {
            // CR LF is one break, as is either alone; a break at the end of the text leaves an
            // empty last line.
            if (c == U'\r' && i + 1 < all.text.size() && all.text[i + 1] == U'\n') ++i;
            lines.emplace_back();
            continue;
        }
        // Rebases the index onto the current line: if d is underlined in "ab", LF, "cd", index 4
        // becomes 1 in the second line.
        if (static_cast<int>(i) == all.underline) lines.back().underline = static_cast<int>(lines.back().text.size());
        lines.back().text.push_back(c);
    }
    return lines;
}

// Widths of the first 0, 1, ... n characters.
std::vector<int> PrefixWidths(FontInstance& font, const std::u32string& text, const RunStyle& style) {
    // One entry more than the text, so the characters from a up to b measure widths[b] - widths[a]
    // without asking the font again.
    std::vector<int> widths(text.size() + 1, 0);
    for (std::size_t i = 0; i < text.size(); ++i)
        widths[i + 1] = widths[i] + RunWidth(font, std::u32string_view(text).substr(i, 1), style);
    return widths;
}

// Breaks a paragraph between words so that lines fit width; a word wider
// than width keeps a line of its own.
void WrapInto(const Line& paragraph, int width, FontInstance& font, const RunStyle& style, std::vector<Line>& out) {
    const std::u32string& t = paragraph.text;
    const std::vector<int> widths = PrefixWidths(font, t, style);
    std::size_t start = 0;
    while (true) {
        std::size_t end = start;
        bool any = false;
        while (end < t.size()) {
            // A word is taken with the spaces before it, so indentation at the paragraph's start
            // is kept and counted.
            std::size_t wordEnd = end;
            while (wordEnd < t.size() && t[wordEnd] == U' ') ++wordEnd;
            while (wordEnd < t.size() && t[wordEnd] != U' ') ++wordEnd;
            // The first word passes even when too wide; without the test of any, end would stay at
            // start and the loop would never finish.
            if (widths[wordEnd] - widths[start] > width && any) break;
            any = true;
            end = wordEnd;
        }
        Line line;
        line.text = t.substr(start, end - start);
        if (paragraph.underline >= static_cast<int>(start) && paragraph.underline < static_cast<int>(end))
            line.underline = paragraph.underline - static_cast<int>(start);
        out.push_back(std::move(line));
        // The spaces at a break belong to neither line; if only spaces remain, no further line is
        // made.
        start = end;
        while (start < t.size() && t[start] == U' ') ++start;
        if (start >= t.size()) break;
    }
}

void AddEllipsis(Line& line, int width, FontInstance& font, const RunStyle& style) {
    const std::vector<int> widths = PrefixWidths(font, line.text, style);
    if (widths.back() <= width) return;
    const std::u32string dots = U"...";
    const int dotsWidth = RunWidth(font, dots);
    // Shortens until text and dots fit together; a width below that of the dots leaves just the
    // dots.
    std::size_t keep = line.text.size();
    while (keep > 0 && widths[keep] + dotsWidth > width) --keep;
    line.text.resize(keep);
    // An underlined character that was cut must not pass its underline on to the dots.
    if (line.underline >= static_cast<int>(keep)) line.underline = -1;
    line.text += dots;
}

}  // namespace

int DrawTextW(HDC handle, LPCWSTR text, int count, LPRECT rect, UINT format) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return 0;
    if (!rect || !text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto font = SelectedFont(*dc);
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t n = count < 0 ? platform::WideLength(text) : static_cast<std::size_t>(count);
    Line all = StripPrefixes(platform::CodePoints(std::u16string_view(text, n)), !(format & DT_NOPREFIX));
    // Edges may lie anywhere in the range of LONG: sums of them are wide.
    const long long left = rect->left, top = rect->top, right = rect->right, bottom = rect->bottom;
    // LONG edges can lie further apart than an int holds. An inverted box gives a negative width,
    // with which wrapping puts each word on its own line.
    const int boxWidth = static_cast<int>(std::clamp(right - left, -kIntMax, kIntMax));
    const bool single = (format & DT_SINGLELINE) != 0;
    RunStyle style;
    style.expandTabs = (format & DT_EXPANDTABS) != 0;

    std::vector<Line> lines;
    if (single) {
        // A single line is not broken at all: CR and LF stay in its text, and DT_WORDBREAK has no
        // effect.
        lines.push_back(all);
    } else {
        for (Line& paragraph : SplitParagraphs(all)) {
            if (format & DT_WORDBREAK)
                WrapInto(paragraph, boxWidth, *font, style, lines);
            else
                lines.push_back(std::move(paragraph));
        }
    }
    int widest = 0;
    for (Line& line : lines) {
        if (format & DT_END_ELLIPSIS) AddEllipsis(line, boxWidth, *font, style);
        line.width = RunWidth(*font, line.text, style);
        widest = std::max(widest, line.width);
    }
    const int lineHeight = font->Height();
    const int total = lineHeight * static_cast<int>(lines.size());

    long long y = top;
    // Centring wins when DT_BOTTOM is set too. Top 10, bottom 50 and line height 16 give y 22, and
    // the result below is 22 - 10 + 16 = 28.
    if (single && (format & DT_VCENTER)) y = (top + bottom - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM)) y = bottom - lineHeight;
    // Centred or at the bottom, the result is where the text's bottom lies
    // below the top, measured or drawn; 0 would read as a failure.
    int result = total;
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) {
        result = static_cast<int>(std::clamp(y - top + total, -kIntMax, kIntMax));
        // With DT_BOTTOM alone the sum equals the height of the box, so a box of no height gets
        // here.
        if (result == 0) result = 1;
    }

    if (format & DT_CALCRECT) {
        // Only right and bottom change; alignment does not shift the measured box, and nothing is
        // drawn.
        rect->right = static_cast<LONG>(std::min(left + widest, kIntMax));
        rect->bottom = static_cast<LONG>(std::min(top + total, kIntMax));
        return result;
    }

    Painter painter(*dc);
    if (!(format & DT_NOCLIP)) painter.PushClip(*rect);
    LOGFONTW lf = SelectedLogFont(*dc);
    std::uint32_t colour = ColourFromColorRef(dc->state.textColour);
    std::uint32_t background = ColourFromColorRef(dc->state.bkColour);
    int lineTop = HeldEdge(y);
    for (const Line& line : lines) {
        long long wideX = left;
        if (format & DT_CENTER) wideX = (left + right - line.width) / 2;
        else if (format & DT_RIGHT) wideX = right - line.width;
        const int x = HeldEdge(wideX);
        if (dc->state.bkMode == OPAQUE)
            painter.FillRect(RECT{x, lineTop, x + line.width, lineTop + lineHeight}, background);
        RunStyle lineStyle = style;
        // The style is copied for each line because the index applies to that line's text only.
        lineStyle.underlineIndex = line.underline;
        DrawRun(painter, *font, lf, x, lineTop, line.text, colour, lineStyle);
        lineTop += lineHeight;
    }
    return result;
}
