// Rectangles, lines and single pixels.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <utility>

#include "platform/base/lasterror.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/painter.h"
#include "platform/gdi/rects.h"
#include "platform/gdi/stock.h"

using namespace platform::gdi;

namespace {

// A null brush or pen object and the BS_NULL or PS_NULL style all mean that this part of a shape
// is left out, not that the call fails.
bool BrushPaints(const BrushObject* brush) { return brush && brush->style != BS_NULL; }
bool PenPaints(const PenObject* pen) { return pen && pen->style != PS_NULL; }

// Bresenham from (x0, y0) towards (x1, y1), leaving out the last point as the
// platform does, with a square pen of the pen's width.
// Cuts a long line down to the part near the paintable box, so that a line
// to a far-away point costs no more than a visible one.
bool ClipLongLine(const RECT& box, int& x0, int& y0, int& x1, int& y1) {
    // The line is x0 + t * dx, y0 + t * dy with t from 0 to 1. Each box edge narrows the range t0
    // to t1 that lies inside. For (0,0) to (100000,50000) and a box of 0 to 1000 both ways, the
    // right edge gives t1 = 0.01, so the line is cut at (1000,500).
    double t0 = 0, t1 = 1, dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {static_cast<double>(x0) - box.left, static_cast<double>(box.right) - x0,
                         static_cast<double>(y0) - box.top, static_cast<double>(box.bottom) - y0};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the line is wholly on one side of it, and dividing would fail.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        // A negative p means the line enters across this edge, a positive one that it leaves.
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    int nx0 = static_cast<int>(std::lround(x0 + t0 * dx)), ny0 = static_cast<int>(std::lround(y0 + t0 * dy));
    int nx1 = static_cast<int>(std::lround(x0 + t1 * dx)), ny1 = static_cast<int>(std::lround(y0 + t1 * dy));
    // DrawLine leaves out the last point. A cut end is not the true end, so it moves one pixel on,
    // here to (1001,501), to keep the pixel at the cut.
    if (t1 < 1) nx1 += dx > 0 ? 1 : (dx < 0 ? -1 : 0), ny1 += dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
    return true;
}

// Steps pixel by pixel and paints a pen-sized square at each point but the last, so joined lines
// do not paint the joint twice. A line of no length paints nothing.
void DrawLine(Painter& painter, const PenObject& pen, int x0, int y0, int x1, int y1) {
    if (std::max(std::abs(static_cast<long>(x1) - x0), std::abs(static_cast<long>(y1) - y0)) > 4096) {
        RECT box = painter.ClipBounds();
        // Wide enough that a line running just outside the clip still paints the part of its pen
        // that reaches in.
        int margin = pen.width + 2;
        box = RECT{box.left - margin, box.top - margin, box.right + margin, box.bottom + margin};
        if (!ClipLongLine(box, x0, y0, x1, y1)) return;
    }
    std::uint32_t colour = ColourFromColorRef(pen.colour);
    // dy is kept negative, so error holds the balance of both axes. From (0,0) to (3,1) error
    // starts at 3 - 1 = 2, and the points painted are (0,0), (1,0) and (2,1).
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy, step = 0;
    // A width of 3 reaches one pixel to each side; a width of 4 reaches one to the left and above,
    // two to the right and below.
    int half = (pen.width - 1) / 2;
    while (x0 != x1 || y0 != y1) {
        // Dashes: 18 pixels on, 6 off.
        if (pen.style != PS_DASH || step % 24 < 18)
            painter.FillRect(RECT{x0 - half, y0 - half, x0 - half + pen.width, y0 - half + pen.width}, colour);
        ++step;
        // Both tests use this one value, so that a step can move along x and y together.
        int e2 = 2 * error;
        if (e2 >= dy) error += dy, x0 += sx;
        if (e2 <= dx) error += dx, y0 += sy;
    }
}

// Whether the pixel centre lies in the ellipse inscribed in the box.
bool InEllipse(double x, double y, double cx, double cy, double rx, double ry) {
    // The radii must not be zero; Ellipse returns early for a box without width or height.
    double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// Even-odd fill of a polygon, sampling each pixel at its centre.
void FillPolygon(Painter& painter, const POINT* points, int count, std::uint32_t colour) {
    LONG top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) top = std::min(top, points[i].y), bottom = std::max(bottom, points[i].y);
    // Only rows within the clip are scanned, so a huge polygon costs no more rows than are
    // visible.
    RECT box = painter.ClipBounds();
    top = std::max(top, box.top);
    bottom = std::min(bottom, box.bottom);
    std::vector<double> crossings;
    for (LONG y = top; y < bottom; ++y) {
        double sy = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            const POINT& a = points[i];
            const POINT& b = points[(i + 1) % count];
            // Counts an edge only when its ends lie on different sides of the row's centre line.
            // Points have whole coordinates and sy ends in .5, so no corner falls on the line.
            // Horizontal edges are skipped too, which keeps the division below from dividing by
            // zero.
            if ((a.y <= sy) == (b.y <= sy)) continue;
            // On row 1 the edge from (0,0) to (10,4) is met at 0 + 1.5 * 10 / 4 = 3.75.
            crossings.push_back(a.x + (sy - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // A closed outline crosses a row an even number of times; the spans between the first and
        // second, third and fourth crossing are inside.
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // A pixel belongs to the span when its centre is at or past the left crossing and
            // before the right one. Crossings 2.3 and 5.5 fill pixels 2 to 4, so polygons sharing
            // an edge neither overlap there nor leave a gap.
            LONG from = static_cast<LONG>(std::ceil(crossings[k] - 0.5));
            LONG to = static_cast<LONG>(std::ceil(crossings[k + 1] - 0.5));
            painter.FillRect(RECT{from, y, to, y + 1}, colour);
        }
    }
}

}  // namespace

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    // Taken before the handle is looked up and held until the return, so the context and its
    // objects stay put against other callers of this lock.
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return 0;
    auto brush = ResolveBrush(brushHandle);
    if (!brush || !rect) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A null-style brush paints nothing yet counts as success.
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
    // The border is one pixel wide and takes the brush's colour. The top and bottom rows include
    // the corners; the sides leave them out.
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
    // 0x55 is the raster operation that inverts the destination. It ignores the pattern, so the
    // colour 0 has no effect.
    Painter(*dc).FillRectRop(*rect, 0x55, 0);
    return TRUE;
}

BOOL Rectangle(HDC handle, int x0, int y0, int x1, int y1) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    // Wide edges: a pen's width added to a corner near the end of int must not wrap.
    long long left = std::min(x0, x1), top = std::min(y0, y1), right = std::max(x0, x1), bottom = std::max(y0, y1);
    Painter painter(*dc);
    const PenObject* pen = dc->state.pen.get();
    const BrushObject* brush = dc->state.brush.get();
    // With no pen the fill stops one pixel short at the right and bottom: corners (0,0) and
    // (10,10) fill {0,0,9,9}.
    if (!PenPaints(pen)) {
        if (BrushPaints(brush))
            painter.FillRect(HeldRect(left, top, right - 1, bottom - 1), ColourFromColorRef(brush->colour));
        return TRUE;
    }
    // The frame lies wholly inside the box. For (0,0) to (10,10) and a pen of 2, the fill is
    // {2,2,8,8}, the bars above and below are {0,0,10,2} and {0,8,10,10}, and the sides run from
    // row 2 to 8. The bars are solid even for a dashed pen.
    const long long w = pen->width;
    if (BrushPaints(brush))
        painter.FillRect(HeldRect(left + w, top + w, right - w, bottom - w), ColourFromColorRef(brush->colour));
    std::uint32_t c = ColourFromColorRef(pen->colour);
    painter.FillRect(HeldRect(left, top, right, top + w), c);
    painter.FillRect(HeldRect(left, bottom - w, right, bottom), c);
    painter.FillRect(HeldRect(left, top + w, left + w, bottom - w), c);
    painter.FillRect(HeldRect(right - w, top + w, right, bottom - w), c);
    return TRUE;
}

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    // Must come before the new position is stored, or the caller would get that one back.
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
    // Moves even when the pen paints nothing, so a chain of LineTo calls keeps its path.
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
        // Each segment paints its start and leaves its end to the next, so the last point stays
        // unpainted. Dashes begin afresh in each segment. The context's position is neither used
        // nor moved.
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
    // Read back because a bitmap with few colours may hold another colour than the one asked for;
    // the caller gets what is really there.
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

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (static_cast<long>(right) - left < 1 || static_cast<long>(bottom) - top < 1) return TRUE;
    Painter painter(*dc);
    const PenObject* pen = dc->state.pen.get();
    const BrushObject* brush = dc->state.brush.get();
    double cx = (static_cast<double>(left) + right) / 2.0, cy = (static_cast<double>(top) + bottom) / 2.0;
    double rx = (static_cast<double>(right) - left) / 2.0, ry = (static_cast<double>(bottom) - top) / 2.0;
    // Tests the centre of the pixel by arithmetic alone, so it also answers for pixels outside the
    // clip.
    auto inside = [&](int x, int y) { return InEllipse(x + 0.5, y + 0.5, cx, cy, rx, ry); };
    RECT box = painter.ClipBounds();
    for (int y = std::max<LONG>(top, box.top); y < std::min<LONG>(bottom, box.bottom); ++y)
        for (int x = std::max<LONG>(left, box.left); x < std::min<LONG>(right, box.right); ++x) {
            if (!inside(x, y)) continue;
            // An inside pixel with an outside neighbour is outline, one pixel wide whatever the
            // pen's width. In a 4 by 4 box (0,0) is outside, (1,0) is outline and (1,1) is filled.
            // The clip's border does not count as an edge.
            bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            // Without a pen the outline pixels fall through to the brush, so the shape keeps its
            // full size.
            if (edge && PenPaints(pen))
                painter.Plot(x, y, ColourFromColorRef(pen->colour));
            else if (BrushPaints(brush))
                painter.Plot(x, y, ColourFromColorRef(brush->colour));
        }
    return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
    GdiGuard guard(GdiLock());
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (!points || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Painter painter(*dc);
    // Filled first, so that the outline lies on top.
    if (BrushPaints(dc->state.brush.get()))
        FillPolygon(painter, points, count, ColourFromColorRef(dc->state.brush->colour));
    if (PenPaints(dc->state.pen.get()))
        for (int i = 0; i < count; ++i) {
            const POINT& a = points[i];
            // The remainder leads from the last point back to the first and closes the outline.
            const POINT& b = points[(i + 1) % count];
            DrawLine(painter, *dc->state.pen, a.x, a.y, b.x, b.y);
        }
    return TRUE;
}
