// The paint cycle: update regions, WM_PAINT, window device contexts and the
// frames (borders, captions, edges) that the window manager draws itself.
//
// A window's update region is kept as one bounding rectangle in client
// coordinates; rcPaint and the clip of BeginPaint are that rectangle.
#include <algorithm>

#include "platform/base/lasterror.h"
#include "platform/device/device.h"
#include "platform/gdi/gdi.h"
#include "platform/window/desktop.h"
#include "platform/window/window_state.h"

namespace platform::wm {

namespace {

constexpr std::uint32_t kFrameFace = 0x00C0C0C0;
constexpr std::uint32_t kFrameLine = 0x00000000;
constexpr std::uint32_t kEdge = 0x00808080;
constexpr std::uint32_t kCaption = 0x00285AA8;

// Right and bottom edges are exclusive, so equal edges already mean no pixels. A zeroed RECT is
// empty, which is how a window's update field says that nothing needs painting.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Empty operands are skipped, or a zeroed one would pull the result to the origin: {10,10,20,20}
// with {} stays as it is. The gap between two rectangles is included: {0,0,10,10} and
// {20,20,30,30} give {0,0,30,30}.
RECT Bound(const RECT& a, const RECT& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Rectangles that do not meet give a zeroed RECT, not an inverted one, so the result can be
// tested, offset or looped over directly.
RECT Clip(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return Empty(r) ? RECT{} : r;
}

RECT Offset(RECT r, LONG dx, LONG dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Writes pixels straight into the surface. The extra clip to the surface's size keeps the row
// pointers in bounds when a window reaches past its top-level window.
void Fill(Surface& surface, const RECT& rect, std::uint32_t colour, const std::vector<RECT>& clips) {
    for (const RECT& c : clips) {
        RECT r = Clip(Clip(rect, c), {0, 0, surface.width, surface.height});
        for (LONG y = r.top; y < r.bottom; ++y) std::fill(surface.Row(y) + r.left, surface.Row(y) + r.right, colour);
    }
}

// A ring of the given widths just inside outer.
void FillRing(Surface& s, const RECT& outer, int x, int y, std::uint32_t colour, const std::vector<RECT>& clips) {
    // The side strips cover the corners a second time, which does not show with one solid colour.
    // If just one width is zero, its two strips are empty and the others are still drawn.
    if (x <= 0 && y <= 0) return;
    Fill(s, {outer.left, outer.top, outer.right, outer.top + y}, colour, clips);
    Fill(s, {outer.left, outer.bottom - y, outer.right, outer.bottom}, colour, clips);
    Fill(s, {outer.left, outer.top, outer.left + x, outer.bottom}, colour, clips);
    Fill(s, {outer.right - x, outer.top, outer.right, outer.bottom}, colour, clips);
}

// Notifies the thread that owns the window, which need not be the caller, so that a blocked
// GetMessageW looks for paint work again.
void Wake(Window& w) { w.queue->wake.notify_all(); }

// A dirty flag on a window without insets does not count, or a borderless window would be offered
// WM_PAINT with nothing to draw.
bool FrameToDraw(const Window& w) {
    if (!w.frameDirty) return false;
    RECT in = Insets(w);
    return in.left || in.top || in.right || in.bottom;
}

// Looks at a window before its children, so a parent paints first and its children paint over it.
// A hidden or dead window rules out its whole subtree. The queue is compared for each window,
// because a child may belong to another thread than its parent.
Window* FindPaintIn(Window* w, const ThreadQueue& queue, HWND filter) {
    if (!(w->style & WS_VISIBLE) || w->life == Life::Dead) return nullptr;
    if (w->queue.get() == &queue && (!Empty(w->update) || FrameToDraw(*w)) && MatchesFilterLocked(w->hwnd(), filter))
        return w;
    for (Window* child : w->children)
        if (Window* found = FindPaintIn(child, queue, filter)) return found;
    return nullptr;
}

// Same order as FindPaintIn but with no regard to the owning thread. The raw pointers hold only
// while the lock is held; UpdateWindow turns them into shared ones before it lets go.
std::vector<Window*> NeedingPaint(Window* w) {
    std::vector<Window*> out;
    if (!(w->style & WS_VISIBLE)) return out;
    if (!Empty(w->update) || FrameToDraw(*w)) out.push_back(w);
    for (Window* child : w->children)
        for (Window* c : NeedingPaint(child)) out.push_back(c);
    return out;
}

}  // namespace

// Adds to the update rectangle, in client coordinates; the caller holds the lock. A null rectangle
// means the whole client area and the frame too. The frame is marked before the test for an empty
// area, so a window with no client area still gets its border redrawn.
void InvalidateLocked(Window& w, const RECT* clientRect, bool erase, bool children) {
    RECT client = ClientRect(w);
    RECT r = clientRect ? Clip(*clientRect, client) : client;
    if (!clientRect) w.frameDirty = true;
    if (Empty(r)) return;
    w.update = Bound(w.update, r);
    if (erase) w.updateErase = true;
    Wake(w);
    // Without WS_CLIPCHILDREN the parent's painting may run over its children, so the visible ones
    // under the area must paint again as well. With the style they are left alone.
    if (!children || (w.style & WS_CLIPCHILDREN)) return;
    for (Window* child : w.children) {
        if (!(child->style & WS_VISIBLE)) continue;
        RECT overlap = Clip(r, child->rect);
        if (Empty(overlap)) continue;
        RECT in = Insets(*child);
        // A child's rect is in the parent's client coordinates and includes the child's frame, so
        // both its corner and its insets come off. For a child at left 50 with a border of 1,
        // parent x 60 to 80 becomes 9 to 29.
        RECT local = Offset(overlap, -(child->rect.left + in.left), -(child->rect.top + in.top));
        child->frameDirty = true;
        InvalidateLocked(*child, &local, erase, true);
    }
}

// Repaints what a child window covered, given in the parent's client coordinates. The parent is
// invalidated without its children because the loop handles the siblings itself and has to leave
// out w. Top-level windows have no parent and need nothing here.
void InvalidateUnder(Window& w, const RECT& rectInParent) {
    Window* p = w.parent;
    if (!p) return;
    InvalidateLocked(*p, &rectInParent, true, false);
    for (Window* sibling : p->children) {
        if (sibling == &w || !(sibling->style & WS_VISIBLE)) continue;
        RECT overlap = Clip(rectInParent, sibling->rect);
        if (Empty(overlap)) continue;
        RECT in = Insets(*sibling);
        RECT local = Offset(overlap, -(sibling->rect.left + in.left), -(sibling->rect.top + in.top));
        sibling->frameDirty = true;
        InvalidateLocked(*sibling, &local, true, true);
    }
}

// Searches the top-level windows from front to back. Finding a window clears nothing: it is found
// again until BeginPaint or ValidateRect empties its update rectangle and its frame has been
// drawn.
Window* FindPaintLocked(const ThreadQueue& queue, HWND filter) {
    for (Window* top : S().topLevels)
        if (Window* w = FindPaintIn(top, queue, filter)) return w;
    return nullptr;
}

// Draws border, caption band, scroll bars and edge under the lock. The caption's text is handed
// back instead, for the caller to pass to DrawCaptionText after unlocking. The dirty flag is
// cleared first, even if there turns out to be nothing to draw.
CaptionText DrawFrameLocked(Window& w) {
    w.frameDirty = false;
    RECT in = Insets(w);
    if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return {};
    Window* top = TopLevelOf(&w);
    if (!top->surface) return {};
    Surface& s = *top->surface;
    RECT outer = WindowRectOnSurface(w);
    POINT origin = ClientOriginOnSurface(w);
    RECT client = Offset(ClientRect(w), origin.x, origin.y);
    // Taking the client area out of the clips keeps the frame's fills off what the window has
    // painted itself.
    auto clips = Subtract(VisibleOnSurface(w, false, false), client);
    Fill(s, outer, kFrameFace, clips);
    int bx = 0, by = 0;
    if (w.style & (WS_BORDER | WS_DLGFRAME)) {
        // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so this holds just for WS_DLGFRAME
        // alone. With a profile border of 1 such a frame is 2 wide, while a captioned window gets
        // 1.
        bool dlg = (w.style & WS_CAPTION) == WS_DLGFRAME;
        bx = GetSystemMetrics(dlg ? SM_CXDLGFRAME : SM_CXBORDER);
        by = GetSystemMetrics(dlg ? SM_CYDLGFRAME : SM_CYBORDER);
        // The dark line is at most one pixel wide; the rest of a thicker frame keeps the face
        // colour filled above.
        FillRing(s, outer, std::min(bx, 1), std::min(by, 1), kFrameLine, clips);
    }
    CaptionText caption;
    if ((w.style & WS_CAPTION) == WS_CAPTION) {
        RECT band{outer.left + bx, outer.top + by, outer.right - bx, outer.top + by + GetSystemMetrics(SM_CYCAPTION)};
        Fill(s, band, kCaption, clips);
        // The clips stay in surface coordinates, while the band is made relative to the window's
        // outer corner, which serves as the origin of the DC.
        if (!w.text.empty())
            caption = {w.hwnd(), top->surface, {outer.left, outer.top}, clips, Offset(band, -outer.left, -outer.top), w.text};
    }
    DrawScrollBarsLocked(w, s, clips);
    if (w.exStyle & WS_EX_CLIENTEDGE) {
        int ex = GetSystemMetrics(SM_CXEDGE), ey = GetSystemMetrics(SM_CYEDGE);
        // The edge encloses the scroll bars too, which lie between it and the client area. With an
        // edge of 2 and a bar of 13, a client right of 100 puts the ring's right at 115.
        RECT edge{client.left - ex, client.top - ey, client.right + ex, client.bottom + ey};
        if (w.style & WS_VSCROLL) edge.right += GetSystemMetrics(SM_CXVSCROLL);
        if (w.style & WS_HSCROLL) edge.bottom += GetSystemMetrics(SM_CYHSCROLL);
        FillRing(s, edge, ex, ey, kEdge, clips);
    }
    return caption;
}

// Call without the lock. Empty text is the sign that DrawFrameLocked left no caption to write.
void DrawCaptionText(const CaptionText& caption) {
    if (caption.text.empty() || !caption.surface) return;
    HDC dc = CreateWindowDC(caption.window, caption.surface, caption.origin, caption.clip);
    if (!dc) return;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    RECT r = caption.rect;
    r.left += 4 * GetSystemMetrics(SM_CXBORDER);
    DrawTextW(dc, caption.text.c_str(), static_cast<int>(caption.text.size()), &r,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    DestroyWindowDC(dc);
}

// The shared pointer keeps the object valid if the window is destroyed meanwhile; the Life::Dead
// test then skips the drawing.
void PaintFrameIfDirty(const std::shared_ptr<Window>& w) {
    CaptionText caption;
    {
        auto lock = Locked();
        if (w->frameDirty && w->life != Life::Dead) caption = DrawFrameLocked(*w);
    }
    DrawCaptionText(caption);
}

// Only top-level windows own a surface; children draw on that of their top-level window, so a call
// for a child does nothing.
void ResizeSurfaceLocked(Window& w) {
    if (w.parent) return;
    int width = std::max(0, static_cast<int>(w.rect.right - w.rect.left));
    int height = std::max(0, static_cast<int>(w.rect.bottom - w.rect.top));
    if (w.surface && w.surface->width == width && w.surface->height == height) return;
    auto fresh = std::make_shared<Surface>(width, height, 0x00FFFFFF);
    // The order matters: the composed picture goes in first and the old pixels over it, so only
    // newly gained area shows the former. Going from 100x50 to 120x40 copies 100x40 pixels and
    // leaves the composed strip at x 100 to 119.
    if (w.style & WS_VISIBLE) ComposeLocked(*fresh, {w.rect.left, w.rect.top}, &w);
    if (w.surface) {
        int cw = std::min(width, w.surface->width), ch = std::min(height, w.surface->height);
        for (int y = 0; y < ch; ++y) std::copy_n(w.surface->Row(y), cw, fresh->Row(y));
    }
    w.surface = std::move(fresh);
}

// Made on first use and again when the profile's screen size differs. The new surface starts blank
// in the desktop colour; DCs that share the old one keep it alive.
std::shared_ptr<Surface> DesktopLocked() {
    const auto& p = Device::Current().profile();
    auto& desktop = S().desktop;
    if (!desktop || desktop->width != p.screenWidth || desktop->height != p.screenHeight)
        desktop = std::make_shared<Surface>(p.screenWidth, p.screenHeight, kDesktopColour);
    return desktop;
}

}  // namespace platform::wm

using namespace platform::wm;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    auto lock = Locked();
    // With no window, all top-level windows are invalidated whole, and rect is ignored.
    if (!window) {
        for (Window* top : S().topLevels) InvalidateLocked(*top, nullptr, erase != FALSE, true);
        return TRUE;
    }
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    InvalidateLocked(*w, rect, erase != FALSE, true);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    auto lock = Locked();
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!rect) {
        w->update = {};
        w->updateErase = false;
        return TRUE;
    }
    // The remainder is widened to one rectangle again. From {0,0,100,100}, validating {0,0,100,40}
    // leaves {0,40,100,100}, but validating {20,20,80,80} leaves the full square, since pieces
    // remain on all four sides.
    auto left = Subtract({w->update}, *rect);
    RECT bound{};
    for (const RECT& r : left) bound = Bound(bound, r);
    w->update = bound;
    if (Empty(bound)) w->updateErase = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL /*erase*/) {
    auto lock = Locked();
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A plain read: the update rectangle and erase flag stay set, so WM_PAINT is still to come.
    if (rect) *rect = w->update;
    return Empty(w->update) ? FALSE : TRUE;
}

// Gathers the windows under the lock and paints them after releasing it, because window procedures
// run during painting and may call back into these functions.
BOOL UpdateWindow(HWND window) {
    std::vector<std::shared_ptr<Window>> pending;
    {
        auto lock = Locked();
        Window* w = Find(window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (!IsVisibleTree(*w)) return TRUE;
        for (Window* p : NeedingPaint(w)) pending.push_back(FindShared(p->hwnd()));
    }
    for (auto& p : pending) {
        if (!p) continue;
        PaintFrameIfDirty(p);
        bool needed;
        {
            auto lock = Locked();
            // Asked again for each window, since painting an earlier one may have destroyed or
            // validated this one.
            needed = p->life != Life::Dead && !Empty(p->update);
        }
        if (needed) SendMessageW(p->hwnd(), WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
    RECT box{};
    // A region counts only when no rectangle is given, and is reduced to its bounding box.
    if (region && !rect) {
        if (GetRgnBox(region, &box) == 0) return FALSE;
        rect = &box;
    }
    {
        auto lock = Locked();
        Window* w = window ? Find(window) : nullptr;
        if (window && !w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        std::vector<Window*> targets;
        if (w) {
            targets.push_back(w);
        } else {
            targets = S().topLevels;
        }
        for (Window* t : targets) {
            if (flags & RDW_INVALIDATE) {
                bool children = (flags & RDW_ALLCHILDREN) || !(flags & RDW_NOCHILDREN);
                // InvalidateTreeLocked also reaches the children of WS_CLIPCHILDREN windows, where
                // InvalidateLocked stops. It asks for an erase whether or not RDW_ERASE is set.
                if ((flags & RDW_ALLCHILDREN) && !rect) {
                    InvalidateTreeLocked(*t);
                } else {
                    InvalidateLocked(*t, rect, (flags & RDW_ERASE) != 0, children);
                }
                if (flags & RDW_FRAME) t->frameDirty = true;
            }
        }
    }
    // RDW_INVALIDATE wins if both flags are given. The functions called from here on take the lock
    // themselves, so the block above has to end first.
    if ((flags & RDW_VALIDATE) && !(flags & RDW_INVALIDATE)) {
        if (window) {
            ValidateRect(window, rect);
        } else {
            for (HWND h : TopLevelHandles()) ValidateRect(h, rect);
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        if (window) {
            UpdateWindow(window);
        } else {
            for (HWND h : TopLevelHandles()) UpdateWindow(h);
        }
    }
    return TRUE;
}

// Takes over the pending update as rcPaint and the clip. The lock is dropped before WM_ERASEBKGND
// is sent; a nonzero answer to it means the background is done and leaves fErase FALSE.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    if (!paint) return nullptr;
    *paint = {};
    std::shared_ptr<platform::Surface> surface;
    POINT origin{};
    std::vector<RECT> clips;
    bool erase = false;
    CaptionText caption;
    {
        auto lock = Locked();
        Window* w = Find(window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (w->frameDirty) caption = DrawFrameLocked(*w);
        if (S().caret.owner == window) SetCaretDrawnLocked(false);  // back after EndPaint
        paint->rcPaint = Clip(w->update, ClientRect(*w));
        erase = w->updateErase;
        // Emptied before the window paints, so that an InvalidateRect made during painting is kept
        // and brings another WM_PAINT. rcPaint and erase must be read first.
        w->update = {};
        w->updateErase = false;
        surface = TopLevelOf(w)->surface;
        origin = ClientOriginOnSurface(*w);
        if (IsVisibleTree(*w))
            clips = Intersect(VisibleOnSurface(*w, true, (w->style & WS_CLIPCHILDREN) != 0),
                              Offset(paint->rcPaint, origin.x, origin.y));
    }
    DrawCaptionText(caption);
    HDC dc = platform::CreateWindowDC(window, surface, origin, clips);
    paint->hdc = dc;
    // fErase tells the window that its background is still to be erased.
    if (erase) paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (!paint || !paint->hdc) return FALSE;
    platform::DestroyWindowDC(paint->hdc);
    auto lock = Locked();
    if (S().caret.owner == window) SetCaretDrawnLocked(true);
    return TRUE;
}

namespace {

// Shared by GetDC and GetWindowDC. A null window stands for the desktop. For a child the surface
// is its top-level window's, and the origin is what shifts drawing to the right place: the outer
// corner for a whole-window DC, the client corner otherwise.
HDC MakeDC(HWND window, bool wholeWindow) {
    std::shared_ptr<platform::Surface> surface;
    POINT origin{};
    std::vector<RECT> clips;
    {
        auto lock = Locked();
        if (!window) {
            surface = DesktopLocked();
            clips.push_back({0, 0, surface->width, surface->height});
        } else {
            Window* w = Find(window);
            if (!w) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            surface = TopLevelOf(w)->surface;
            if (wholeWindow) {
                RECT r = WindowRectOnSurface(*w);
                origin = {r.left, r.top};
            } else {
                origin = ClientOriginOnSurface(*w);
            }
            // For a window that is hidden, or inside a hidden one, the clip list stays empty.
            if (IsVisibleTree(*w)) clips = VisibleOnSurface(*w, !wholeWindow, (w->style & WS_CLIPCHILDREN) != 0);
        }
    }
    return platform::CreateWindowDC(window, surface, origin, clips);
}

}  // namespace

HDC GetDC(HWND window) { return MakeDC(window, false); }

HDC GetWindowDC(HWND window) { return MakeDC(window, true); }

int ReleaseDC(HWND /*window*/, HDC dc) {
    if (!dc) return 0;
    platform::DestroyWindowDC(dc);
    return 1;
}
