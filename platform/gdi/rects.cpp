/*
 * Does the set arithmetic of clip regions held as plain lists of rectangles. Each function builds
 * a new list or value and leaves its input alone. Lists are not merged or sorted, so abutting
 * pieces stay separate.
 */
#include "platform/gdi/rects.h"

#include "platform/gdi/gdi_records.h"

namespace platform::gdi {

std::vector<RECT> IntersectAll(const std::vector<RECT>& list, const RECT& bounds) {
    std::vector<RECT> out;
    for (const RECT& r : list) {
        RECT i = Intersect(r, bounds);
        if (!IsEmpty(i)) out.push_back(i);
    }
    return out;
}

// Overlaps within either list give overlapping results; two lists free of overlap give one free of
// overlap.
std::vector<RECT> IntersectLists(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    std::vector<RECT> out;
    for (const RECT& r : a)
        for (const RECT& s : b) {
            RECT i = Intersect(r, s);
            if (!IsEmpty(i)) out.push_back(i);
        }
    return out;
}

// Up to four pieces per rectangle, none overlapping. {0,0,10,10} less {3,4,6,20} leaves
// {0,0,10,4}, {0,4,3,10} and {6,4,10,10}; nothing remains below.
std::vector<RECT> Subtract(const std::vector<RECT>& list, const RECT& cut) {
    std::vector<RECT> out;
    for (const RECT& r : list) {
        RECT i = Intersect(r, cut);
        if (IsEmpty(i)) {
            out.push_back(r);
            continue;
        }
        // Above, below, then left and right of the cut within its rows.
        if (i.top > r.top) out.push_back(RECT{r.left, r.top, r.right, i.top});
        if (i.bottom < r.bottom) out.push_back(RECT{r.left, i.bottom, r.right, r.bottom});
        if (i.left > r.left) out.push_back(RECT{r.left, i.top, i.left, i.bottom});
        if (i.right < r.right) out.push_back(RECT{i.right, i.top, r.right, i.bottom});
    }
    return out;
}

RECT Bounds(const std::vector<RECT>& list) {
    RECT b{0, 0, 0, 0};
    // Without this flag the zero rectangle would pull the origin into the result.
    bool first = true;
    for (const RECT& r : list) {
        if (IsEmpty(r)) continue;
        if (first) {
            b = r;
            first = false;
            continue;
        }
        if (r.left < b.left) b.left = r.left;
        if (r.top < b.top) b.top = r.top;
        if (r.right > b.right) b.right = r.right;
        if (r.bottom > b.bottom) b.bottom = r.bottom;
    }
    return b;
}

// Counts entries without looking at them, so empty rectangles must already be dropped.
int Complexity(const std::vector<RECT>& list) {
    if (list.empty()) return NULLREGION;
    return list.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace platform::gdi
