// Rectangle arithmetic for clipping: right and bottom are exclusive.
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace platform::gdi {

inline bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

inline RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (IsEmpty(r)) return RECT{0, 0, 0, 0};
    return r;
}

inline RECT Offset(RECT r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// A rectangle from wide edges, each held within 2^30 of the origin: beyond
// every bitmap, yet far enough inside the range of LONG that moving it by a
// context's origin cannot overflow.
inline LONG HeldEdge(long long v) {
    constexpr long long kFar = 1LL << 30;
    return static_cast<LONG>(v < -kFar ? -kFar : (v > kFar ? kFar : v));
}
inline RECT HeldRect(long long left, long long top, long long right, long long bottom) {
    return RECT{HeldEdge(left), HeldEdge(top), HeldEdge(right), HeldEdge(bottom)};
}
// Offset for rectangles of any edges.
inline RECT HeldOffset(const RECT& r, long long dx, long long dy) {
    return HeldRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

// Every rectangle of list cut down to bounds; empty ones dropped.
std::vector<RECT> IntersectAll(const std::vector<RECT>& list, const RECT& bounds);
// The parts of each rectangle of a that lie in some rectangle of b.
std::vector<RECT> IntersectLists(const std::vector<RECT>& a, const std::vector<RECT>& b);
// The parts of list outside cut.
std::vector<RECT> Subtract(const std::vector<RECT>& list, const RECT& cut);
RECT Bounds(const std::vector<RECT>& list);
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int Complexity(const std::vector<RECT>& list);

}  // namespace platform::gdi
