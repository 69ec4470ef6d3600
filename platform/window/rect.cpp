/*
 * Does plain coordinate arithmetic on caller-owned rectangles, without shared state or locking.
 * Null pointers give FALSE, except in IsRectEmpty, where null counts as empty, and for the sources
 * of a union or the second operand of a subtraction, where null acts as an empty rectangle.
 * Intersection, union and subtraction share one emptiness test and write a zeroed rectangle when
 * nothing is left.
 */
#include "platform/window/rect.h"

#include <algorithm>

namespace {

// Inverted rectangles count as empty too, not only those of zero width or height.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, const RECT* src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}

// Negative amounts shrink and may invert: {0,0,10,10} by -6 becomes {6,6,4,4}, which then counts
// as empty.
BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) { return !rect || Empty(*rect) ? TRUE : FALSE; }

BOOL EqualRect(const RECT* a, const RECT* b) {
    if (!a || !b) return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* rect, POINT point) {
    if (!rect) return FALSE;
    return point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst) return FALSE;
    if (!a || !b) {
        *dst = {};
        return FALSE;
    }
    // Built in a local before dst is written, so dst may be the same rectangle as a or b.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (Empty(r)) {
        *dst = {};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst) return FALSE;
    // An empty operand is left out, so its coordinates cannot stretch the union.
    bool ea = !a || Empty(*a), eb = !b || Empty(*b);
    if (ea && eb) {
        *dst = {};
        return FALSE;
    }
    if (ea) {
        *dst = *b;
        return TRUE;
    }
    if (eb) {
        *dst = *a;
        return TRUE;
    }
    *dst = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
    return TRUE;
}

// Cuts only when b covers a fully in one direction and reaches one of its edges in the other. From
// {0,0,10,10}, b {0,0,4,10} leaves {4,0,10,10}; b {4,0,6,10} would leave two pieces, so a stays
// whole.
BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
    if (!dst || !a) return FALSE;
    RECT r = *a;
    if (b && !Empty(*b)) {
        bool spansX = b->left <= r.left && b->right >= r.right;
        bool spansY = b->top <= r.top && b->bottom >= r.bottom;
        if (spansX && spansY) {
            r = {};
        } else if (spansX) {
            if (b->top <= r.top && b->bottom > r.top) r.top = b->bottom;
            else if (b->bottom >= r.bottom && b->top < r.bottom) r.bottom = b->top;
        } else if (spansY) {
            if (b->left <= r.left && b->right > r.left) r.left = b->right;
            else if (b->right >= r.right && b->left < r.right) r.right = b->left;
        }
    }
    if (Empty(r)) {
        *dst = {};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}
