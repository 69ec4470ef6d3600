/*
 * Paints solid rectangles with a brush made and deleted inside each fill; a frame is four fills
 * just inside the edges, which meet and overlap at the corners.
 */
#include "platform/gdi/solid_fill.h"

namespace platform::gdi {

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF colour, int width) {
    FillSolid(dc, {r.left, r.top, r.right, r.top + width}, colour);
    FillSolid(dc, {r.left, r.bottom - width, r.right, r.bottom}, colour);
    FillSolid(dc, {r.left, r.top, r.left + width, r.bottom}, colour);
    FillSolid(dc, {r.right - width, r.top, r.right, r.bottom}, colour);
}

}  // namespace platform::gdi
