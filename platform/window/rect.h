// Rectangle and point arithmetic of the window manager. Rectangles are
// half-open: left and top inside, right and bottom outside.
#pragma once

#include "../base/types.h"

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL InflateRect(LPRECT rect, int dx, int dy);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);
// These give an empty result (and FALSE) when nothing is left.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);
// a less b, when that is still a rectangle; otherwise a itself.
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b);
