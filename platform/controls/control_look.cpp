/*
 * Draws the shapes and text that controls are painted with, and finds the fonts, colours and
 * measurements for them. Callers pass a device context and a rectangle whose right and bottom
 * edges lie outside the drawing. Line widths come from Scale, while ticks and arrows take their
 * size from the rectangle. Fonts and parent brushes are borrowed by the caller, but pens and
 * brushes made here are deleted before the function returns.
 */
#include "platform/controls/control_look.h"

#include <algorithm>
#include <mutex>

#include "platform/gdi/solid_fill.h"
#include "platform/window/window.h"

namespace platform::look {

// Whole-number division gives 1 at 144 DPI and 2 at 192. The floor of 1 matters to FocusFrame,
// whose loops step by twice this value and would not end on a step of zero.
int Scale() { return std::max(1, GetDeviceCaps(nullptr, LOGPIXELSY) / 96); }

std::u16string DialogFace(std::u16string_view face) {
    // The device's Tahoma is narrow: its dialog units make a 161-unit page
    // fill a 240-pixel screen. DejaVu Sans, which draws Tahoma here, is a
    // sixth wider; its condensed cut keeps the device's proportions.
    std::u16string folded(face);
    // Folds only A to Z, enough to match "TAHOMA"; a face that doesn't match is returned in its
    // own spelling.
    for (char16_t& c : folded) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    return folded == u"tahoma" ? std::u16string(u"DejaVu Sans Condensed") : std::u16string(face);
}

HFONT DialogFont() {
    static std::mutex mutex;
    static HFONT fonts[4] = {};
    std::lock_guard lock(mutex);
    const int dpi = GetDeviceCaps(nullptr, LOGPIXELSY);
    const int slot = dpi >= 192 ? 1 : 0;
    if (!fonts[slot]) {
        LOGFONTW lf{};
        // Turns 8 points into pixels at 72 points to the inch, where adding 36 rounds to the
        // nearest: 11 at 96 DPI, 21 at 192. The minus sign asks for character height, not cell
        // height.
        lf.lfHeight = -((8 * dpi + 36) / 72);
        lf.lfWeight = FW_NORMAL;
        const std::u16string face = DialogFace(u"Tahoma");
        // Copies no terminator; the zeroed structure supplies it, so the name must stay shorter
        // than lfFaceName.
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        fonts[slot] = CreateFontIndirectW(&lf);
    }
    return fonts[slot];
}

HFONT FontOf(HWND control) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    return font ? font : DialogFont();
}

void Fill(HDC dc, const RECT& r, COLORREF colour) { platform::gdi::FillSolid(dc, r, colour); }

void Frame(HDC dc, const RECT& r, COLORREF colour, int width) { platform::gdi::FrameSolid(dc, r, colour, width); }

void FocusFrame(HDC dc, const RECT& r) {
    const int s = Scale();
    // Dots of one line width with gaps of the same, as the device draws them.
    for (int x = r.left; x < r.right; x += 2 * s) {
        // The last dot is cut at the edge: with s of 2 and a width of 5, the dots cover 0 to 2 and
        // 4 to 5.
        Fill(dc, {x, r.top, std::min<LONG>(x + s, r.right), r.top + s}, kInk);
        Fill(dc, {x, r.bottom - s, std::min<LONG>(x + s, r.right), r.bottom}, kInk);
    }
    for (int y = r.top; y < r.bottom; y += 2 * s) {
        Fill(dc, {r.left, y, r.left + s, std::min<LONG>(y + s, r.bottom)}, kInk);
        Fill(dc, {r.right - s, y, r.right, std::min<LONG>(y + s, r.bottom)}, kInk);
    }
}

void CheckMark(HDC dc, const RECT& box, COLORREF colour) {
    const int w = box.right - box.left;
    const int s = Scale();
    HPEN pen = CreatePen(PS_SOLID, std::max(2 * s, w / 6), colour);
    HGDIOBJ old = SelectObject(dc, pen);
    // Vertical offsets also come from the width, so the box should be square. A box of 20 at the
    // origin gives (4,10), (8,14) and (16,5).
    POINT points[3] = {{box.left + w / 5, box.top + w / 2},
                       {box.left + w * 2 / 5, box.top + w * 7 / 10},
                       {box.left + w * 4 / 5, box.top + w / 4}};
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    LineTo(dc, points[1].x, points[1].y);
    LineTo(dc, points[2].x, points[2].y);
    // The pen must leave the dc before it is deleted, since GDI objects should not be deleted
    // while selected.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void Arrow(HDC dc, const RECT& r, COLORREF colour, bool up) {
    // The odd width gives the triangle a tip of one pixel. For r 20 wide, w is 11 and h is 6, so
    // the rows of a downward arrow are 11, 9, 7, 5, 3 and 1 pixels wide.
    const int w = std::max<int>(3, (r.right - r.left) / 2) | 1;
    const int h = (w + 1) / 2;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int row = 0; row < h; ++row) {
        const int half = up ? row : h - 1 - row;
        const int y = cy - h / 2 + row;
        Fill(dc, {cx - half, y, cx + half + 1, y + 1}, colour);
    }
}

void SideArrow(HDC dc, const RECT& r, COLORREF colour, bool left) {
    const int h = std::max<int>(3, (r.bottom - r.top) / 2) | 1;
    const int w = (h + 1) / 2;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int column = 0; column < w; ++column) {
        // Arrow's method turned on its side: half is 0 in the first column for a left arrow and in
        // the last for a right one, which puts the tip there.
        const int half = left ? column : w - 1 - column;
        const int x = cx - w / 2 + column;
        Fill(dc, {x, cy - half, x + 1, cy + half + 1}, colour);
    }
}

void Circle(HDC dc, const RECT& r, COLORREF line, COLORREF inside) {
    HBRUSH brush = CreateSolidBrush(inside);
    HPEN pen = CreatePen(PS_SOLID, Scale(), line);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// Takes r by value, so a rectangle changed by DrawTextW, as with DT_CALCRECT, does not reach the
// caller.
void Text(HDC dc, const std::u16string& text, RECT r, UINT format, COLORREF colour) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

SIZE Measure(HDC dc, const std::u16string& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // Empty text has no extent of its own; giving it a line's height keeps layouts from
    // collapsing.
    if (size.cy == 0) size.cy = LineHeight(dc);
    return size;
}

int LineHeight(HDC dc) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return tm.tmHeight;
}

HBRUSH ParentColours(HWND control, HDC dc, UINT message) {
    HWND parent = GetParent(control);
    LRESULT brush = parent ? SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control))
                           : DefWindowProcW(control, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    // A parent that answers zero has chosen no brush, so default handling supplies one.
    if (!brush) brush = DefWindowProcW(control, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<HBRUSH>(brush);
}

std::u16string TextOf(HWND window) {
    int n = GetWindowTextLengthW(window);
    std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
    // The buffer has one place more than the length for the terminator. The count returned here,
    // not the first estimate, sets the final size, which also drops the terminator.
    n = GetWindowTextW(window, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(std::max(0, n)));
    return text;
}

}  // namespace platform::look
