// Rectangles, lines and single pixels.
#include <cstdlib>
#include <utility>

#include "platform/core/lasterror.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/painter.h"
#include "platform/gdi/stock.h"

using namespace platform::gdi;

namespace {

bool BrushPaints(const BrushObject* brush) { return brush && brush->style != BS_NULL; }
bool PenPaints(const PenObject* pen) { return pen && pen->style != PS_NULL; }

// Bresenham from (x0, y0) towards (x1, y1), leaving out the last point as the
// platform does, with a square pen of the pen's width.
void DrawLine(Painter& painter, const PenObject& pen, int x0, int y0, int x1, int y1) {
    std::uint32_t colour = ColourFromColorRef(pen.colour);
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy, step = 0;
    int half = (pen.width - 1) / 2;
    while (x0 != x1 || y0 != y1) {
        // Dashes: 18 pixels on, 6 off.
        if (pen.style != PS_DASH || step % 24 < 18)
            painter.FillRect(RECT{x0 - half, y0 - half, x0 - half + pen.width, y0 - half + pen.width}, colour);
        ++step;
        int e2 = 2 * error;
        if (e2 >= dy) error += dy, x0 += sx;
        if (e2 <= dx) error += dx, y0 += sy;
    }
}

}  // namespace

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return 0;
    auto brush = ResolveBrush(brushHandle);
    if (!brush || !rect) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (BrushPaints(brush.get())) Painter(*dc).FillRect(*rect, ColourFromColorRef(brush->colour));
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return 0;
    auto brush = ResolveBrush(brushHandle);
    if (!brush || !rect) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!BrushPaints(brush.get()) || rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    Painter painter(*dc);
    std::uint32_t c = ColourFromColorRef(brush->colour);
    const RECT& r = *rect;
    painter.FillRect(RECT{r.left, r.top, r.right, r.top + 1}, c);
    painter.FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, c);
    painter.FillRect(RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, c);
    painter.FillRect(RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, c);
    return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc || !rect) return FALSE;
    Painter(*dc).FillRectRop(*rect, 0x55, 0);
    return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    Painter painter(*dc);
    const PenObject* pen = dc->state.pen.get();
    const BrushObject* brush = dc->state.brush.get();
    if (!PenPaints(pen)) {
        if (BrushPaints(brush))
            painter.FillRect(RECT{left, top, right - 1, bottom - 1}, ColourFromColorRef(brush->colour));
        return TRUE;
    }
    int w = pen->width;
    if (BrushPaints(brush))
        painter.FillRect(RECT{left + w, top + w, right - w, bottom - w}, ColourFromColorRef(brush->colour));
    std::uint32_t c = ColourFromColorRef(pen->colour);
    painter.FillRect(RECT{left, top, right, top + w}, c);
    painter.FillRect(RECT{left, bottom - w, right, bottom}, c);
    painter.FillRect(RECT{left, top + w, left + w, bottom - w}, c);
    painter.FillRect(RECT{right - w, top + w, right, bottom - w}, c);
    return TRUE;
}

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->state.position;
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (PenPaints(dc->state.pen.get())) {
        Painter painter(*dc);
        DrawLine(painter, *dc->state.pen, dc->state.position.x, dc->state.position.y, x, y);
    }
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (!points || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (PenPaints(dc->state.pen.get())) {
        Painter painter(*dc);
        for (int i = 1; i < count; ++i)
            DrawLine(painter, *dc->state.pen, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    }
    return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    Painter painter(*dc);
    painter.Plot(x, y, ColourFromColorRef(colour & 0x00FFFFFFu));
    auto drawn = painter.ReadColour(x, y);
    return drawn ? ColorRefFromColour(*drawn) : CLR_INVALID;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return CLR_INVALID;
    auto colour = Painter(*dc).ReadColour(x, y);
    return colour ? ColorRefFromColour(*colour) : CLR_INVALID;
}
