// Where windows and their client areas lie: on the screen, and on the
// surface of their top-level window.
#include <algorithm>

#include "platform/window/window_state.h"

namespace platform::wm {

namespace {

// Right and bottom edges are exclusive, so rectangles that merely touch do not overlap:
// {0,0,10,10} and {10,0,20,10} share no pixel.
bool Overlaps(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Offset(RECT r, POINT by) { return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

RECT ClientRectOnSurface(Window& w) { return Offset(ClientRect(w), ClientOriginOnSurface(w)); }

}  // namespace

// The result holds four thicknesses, not a rectangle. The right one includes a vertical scroll bar
// and the bottom one a horizontal scroll bar.
RECT Insets(const Window& w) {
    int side = 0, top = 0;
    // WS_CAPTION combines the bits of WS_BORDER and WS_DLGFRAME, so the whole mask must match and
    // this test must come before the two single ones.
    if ((w.style & WS_CAPTION) == WS_CAPTION) {
        side = GetSystemMetrics(SM_CXBORDER);
        top = GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION);
    } else if (w.style & WS_BORDER) {
        side = GetSystemMetrics(SM_CXBORDER);
        top = GetSystemMetrics(SM_CYBORDER);
    } else if (w.style & WS_DLGFRAME) {
        side = GetSystemMetrics(SM_CXDLGFRAME);
        top = GetSystemMetrics(SM_CYDLGFRAME);
    }
    // The caption takes room only at the top: with a border of 1 and a caption of 20, top is 21
    // and bottom 1.
    int bottom = top - ((w.style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0);
    auto add = [&](int x, int y) {
        side += x;
        top += y;
        bottom += y;
    };
    if (w.exStyle & WS_EX_DLGMODALFRAME) add(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
    if (w.exStyle & WS_EX_CLIENTEDGE) add(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
    if (w.exStyle & WS_EX_STATICEDGE) add(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
    int right = side + ((w.style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    if (w.style & WS_HSCROLL) bottom += GetSystemMetrics(SM_CYHSCROLL);
    return {side, top, right, bottom};
}

// A window smaller than its frame gets an empty client area rather than a negative size.
RECT ClientRect(const Window& w) {
    RECT in = Insets(w);
    int width = std::max(0, static_cast<int>(w.rect.right - w.rect.left - in.left - in.right));
    int height = std::max(0, static_cast<int>(w.rect.bottom - w.rect.top - in.top - in.bottom));
    return {0, 0, width, height};
}

// A child's rect is relative to its parent's client area, so the origins add up: a frameless child
// at (5, 5) in a parent with client origin (20, 40) starts at (25, 45).
POINT ClientOriginOnScreen(const Window& w) {
    RECT in = Insets(w);
    POINT p{w.rect.left + in.left, w.rect.top + in.top};
    if (w.parent) {
        POINT q = ClientOriginOnScreen(*w.parent);
        p.x += q.x;
        p.y += q.y;
    }
    return p;
}

Window* TopLevelOf(Window* w) {
    while (w && w->parent) w = w->parent;
    return w;
}

// The surface begins at the outer corner of the top-level window, so that window's own client
// origin is just its left and top insets.
POINT ClientOriginOnSurface(Window& w) {
    POINT p = ClientOriginOnScreen(w);
    Window* top = TopLevelOf(&w);
    return {p.x - top->rect.left, p.y - top->rect.top};
}

RECT WindowRectOnSurface(Window& w) {
    if (!w.parent) return {0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
    return Offset(w.rect, ClientOriginOnSurface(*w.parent));
}

bool IsVisibleTree(const Window& w) {
    for (const Window* p = &w; p; p = p->parent)
        if (!(p->style & WS_VISIBLE)) return false;
    return true;
}

// A window counts as inside itself; a null w gives false.
bool IsInside(const Window* ancestor, const Window* w) {
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

// Splits each overlapped rectangle into up to four pieces that do not overlap: full-width bands
// above and below the cut, then the parts beside it. Cutting {3,3,6,6} from {0,0,10,10} leaves
// {0,0,10,3}, {0,6,10,10}, {0,3,3,6} and {6,3,10,6}.
std::vector<RECT> Subtract(const std::vector<RECT>& rects, const RECT& cut) {
    std::vector<RECT> out;
    for (const RECT& r : rects) {
        if (!Overlaps(r, cut)) {
            out.push_back(r);
            continue;
        }
        if (cut.top > r.top) out.push_back({r.left, r.top, r.right, cut.top});
        if (cut.bottom < r.bottom) out.push_back({r.left, cut.bottom, r.right, r.bottom});
        LONG top = std::max(r.top, cut.top), bottom = std::min(r.bottom, cut.bottom);
        if (cut.left > r.left) out.push_back({r.left, top, cut.left, bottom});
        if (cut.right < r.right) out.push_back({cut.right, top, r.right, bottom});
    }
    return out;
}

std::vector<RECT> Intersect(const std::vector<RECT>& rects, const RECT& with) {
    std::vector<RECT> out;
    for (const RECT& r : rects) {
        RECT i{std::max(r.left, with.left), std::max(r.top, with.top), std::min(r.right, with.right),
               std::min(r.bottom, with.bottom)};
        if (!Empty(i)) out.push_back(i);
    }
    return out;
}

// Starts with the window's own rectangle and walks up, clipping to each parent's client area and
// cutting out the siblings that cover it. An empty list means nothing shows. The visible flags of
// the window and its ancestors are not tested here; IsVisibleTree does that.
std::vector<RECT> VisibleOnSurface(Window& w, bool clientOnly, bool clipChildren) {
    std::vector<RECT> list{clientOnly ? ClientRectOnSurface(w) : WindowRectOnSurface(w)};
    for (Window* cur = &w; cur->parent; cur = cur->parent) {
        Window* p = cur->parent;
        list = Intersect(list, ClientRectOnSurface(*p));
        for (Window* sibling : p->children) {
            // Siblings listed before cur lie above it and cover it; those after it lie beneath, so
            // the walk can stop.
            if (sibling == cur) break;
            if (sibling->style & WS_VISIBLE) list = Subtract(list, WindowRectOnSurface(*sibling));
        }
    }
    Window* top = TopLevelOf(&w);
    list = Intersect(list, {0, 0, top->rect.right - top->rect.left, top->rect.bottom - top->rect.top});
    if (clipChildren)
        for (Window* child : w.children)
            if (child->style & WS_VISIBLE) list = Subtract(list, WindowRectOnSurface(*child));
    return list;
}

}  // namespace platform::wm

namespace platform::wm {

// Works in client coordinates, where the frame has negative positions or lies past the client's
// right and bottom. Whatever is in the window but in no named part is border, including the corner
// between two scroll bars.
int HitCodeLocked(const Window& w, POINT p) {
    POINT o = ClientOriginOnScreen(w);
    RECT client = ClientRect(w);
    POINT local{p.x - o.x, p.y - o.y};
    auto inside = [](const RECT& r, POINT q) { return q.x >= r.left && q.x < r.right && q.y >= r.top && q.y < r.bottom; };
    if (inside(client, local)) return HTCLIENT;
    RECT in = Insets(w);
    if (!inside({-in.left, -in.top, client.right + in.right, client.bottom + in.bottom}, local)) return HTNOWHERE;
    // The outer border above the caption is left out: with a top inset of 21 and a border of 1,
    // rows -20 to -1 are caption and row -21 is border.
    if ((w.style & WS_CAPTION) == WS_CAPTION && local.y < 0 && local.y >= -in.top + GetSystemMetrics(SM_CYBORDER))
        return HTCAPTION;
    if ((w.style & WS_VSCROLL) && inside({client.right, 0, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom}, local))
        return HTVSCROLL;
    if ((w.style & WS_HSCROLL) && inside({0, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)}, local))
        return HTHSCROLL;
    return HTBORDER;
}

}  // namespace platform::wm
