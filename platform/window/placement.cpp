// Where windows are: moving, sizing, showing, hiding, z-order, and the
// conversion of points between windows and the screen.
#include <algorithm>

#include "platform/base/lasterror.h"
#include "platform/device/device.h"
#include "platform/window/desktop.h"
#include "platform/window/window_state.h"

namespace platform::wm {

namespace {

// A top-level rect is already in screen coordinates; a child's counts from its parent's client
// corner. A child at {5,5,15,15} in a parent whose client area starts at (100,50) gives
// {105,55,115,65}.
RECT ScreenRect(const Window& w) {
    if (!w.parent) return w.rect;
    POINT o = ClientOriginOnScreen(*w.parent);
    return {w.rect.left + o.x, w.rect.top + o.y, w.rect.right + o.x, w.rect.bottom + o.y};
}

// Right and bottom are exclusive, so windows that touch do not both claim the shared edge:
// {0,0,10,10} holds (9,9) but not (10,10).
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Children are tried from front to back, and the first match is followed without trying its
// siblings. Hidden and disabled children are passed over, so the point goes to a sibling behind
// them or to the parent.
Window* Deepest(Window* w, POINT p) {
    for (Window* child : w->children) {
        if (!(child->style & WS_VISIBLE) || !Contains(ScreenRect(*child), p)) continue;
        if (child->style & WS_DISABLED) continue;
        return Deepest(child, p);
    }
    return w;
}

// Topmost windows form the front part of the top-level list. The front of the ordinary band is
// therefore the first entry without WS_EX_TOPMOST, or the end of the list if there is none.
std::vector<Window*>::iterator BandStart(std::vector<Window*>& list, bool topmost) {
    auto it = list.begin();
    if (!topmost)
        while (it != list.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
    return it;
}

// Follows the whole chain, so a dialog owned by another dialog also counts as owned by the first
// one's owner.
bool OwnedBy(const Window* w, const Window* owner) {
    for (const Window* o = w->owner; o; o = o->owner)
        if (o == owner) return true;
    return false;
}

// Windows a top-level window owns stay right above it (within their band).
void KeepOwnedAbove(std::vector<Window*>& list, Window& w) {
    // The owned windows are collected in list order and put back in that order just in front of w.
    // If w owns a and b, the list a, w, b becomes a, b, w. The positions are searched for anew
    // each time because erasing and inserting invalidate iterators.
    std::vector<Window*> owned;
    for (Window* other : list)
        if (OwnedBy(other, &w) && (other->exStyle & WS_EX_TOPMOST) == (w.exStyle & WS_EX_TOPMOST)) owned.push_back(other);
    for (Window* o : owned) list.erase(std::find(list.begin(), list.end(), o));
    list.insert(std::find(list.begin(), list.end(), &w), owned.begin(), owned.end());
}

}  // namespace

// Takes the window out, puts it back where after says, and tells whether the order really changed.
// SetWindowPos uses the answer to decide on repainting. For top-level windows WS_EX_TOPMOST is
// updated together with the position, which keeps the topmost ones in front.
bool ReorderLocked(Window& w, HWND after) {
    auto& list = w.parent ? w.parent->children : S().topLevels;
    auto before = list;
    list.erase(std::remove(list.begin(), list.end(), &w), list.end());
    if (w.parent) {
        if (after == HWND_BOTTOM) {
            list.push_back(&w);
        } else if (Window* a = Find(after); a && a != &w && a->parent == w.parent) {
            list.insert(std::find(list.begin(), list.end(), a) + 1, &w);
        } else {
            // Children have no topmost band: whatever is neither HWND_BOTTOM nor another child of
            // the same parent brings the window to the front.
            list.insert(list.begin(), &w);
        }
    } else if (after == HWND_TOPMOST) {
        w.exStyle |= WS_EX_TOPMOST;
        list.insert(list.begin(), &w);
    } else if (after == HWND_NOTOPMOST) {
        w.exStyle &= ~WS_EX_TOPMOST;
        list.insert(BandStart(list, false), &w);
    } else if (after == HWND_BOTTOM) {
        w.exStyle &= ~WS_EX_TOPMOST;
        list.push_back(&w);
    } else if (Window* a = Find(after); a && a != &w && !a->parent) {
        // The window joins the band of the one it goes behind.
        w.exStyle = (w.exStyle & ~WS_EX_TOPMOST) | (a->exStyle & WS_EX_TOPMOST);
        list.insert(std::find(list.begin(), list.end(), a) + 1, &w);
    } else {
        // HWND_TOP ends up here, as does a handle that cannot be used: the front of the band the
        // window is already in.
        list.insert(BandStart(list, (w.exStyle & WS_EX_TOPMOST) != 0), &w);
    }
    if (!w.parent) KeepOwnedAbove(list, w);
    return list != before;
}

// The recursion visits the children itself, hence the false for children, which avoids
// invalidating them twice. WS_CLIPCHILDREN does not stop it.
void InvalidateTreeLocked(Window& w) {
    w.frameDirty = true;
    InvalidateLocked(w, nullptr, true, false);
    for (Window* child : w.children)
        if (child->style & WS_VISIBLE) InvalidateTreeLocked(*child);
}

// The disabled test in Deepest applies to children alone, so a disabled top-level window is still
// returned.
Window* HitLocked(POINT p) {
    for (Window* top : S().topLevels)
        if ((top->style & WS_VISIBLE) && top->life != Life::Dead && Contains(top->rect, p)) return Deepest(top, p);
    return nullptr;
}

}  // namespace platform::wm

using namespace platform::wm;

// Works in two locked steps with WM_WINDOWPOSCHANGING sent between them unlocked. The window
// procedure may change wp or destroy the window, so the second step looks the window up again and
// goes by wp.flags, not flags.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WINDOWPOS wp{window, insertAfter, x, y, width, height, flags};
    {
        auto lock = Locked();
        Window* w = Find(window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // Fills in the present position and size, so that the window procedure sees real numbers
        // where the caller's are to be ignored.
        if (flags & SWP_NOMOVE) wp.x = w->rect.left, wp.y = w->rect.top;
        if (flags & SWP_NOSIZE) wp.cx = w->rect.right - w->rect.left, wp.cy = w->rect.bottom - w->rect.top;
    }
    if (!(flags & SWP_NOSENDCHANGING)) SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    bool activate = false, hidden = false;
    {
        auto lock = Locked();
        Window* w = Find(window);
        if (!w) return FALSE;
        RECT old = w->rect;
        // Negative sizes become 0. The next two lines apply the flags once more, since the window
        // procedure may have altered the numbers: under SWP_NOMOVE the new size is kept but set at
        // the old corner.
        RECT now{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
        if (wp.flags & SWP_NOMOVE) now = {old.left, old.top, old.left + (now.right - now.left), old.top + (now.bottom - now.top)};
        if (wp.flags & SWP_NOSIZE) now.right = now.left + (old.right - old.left), now.bottom = now.top + (old.bottom - old.top);
        bool moved = now.left != old.left || now.top != old.top;
        bool sized = now.right - now.left != old.right - old.left || now.bottom - now.top != old.bottom - old.top;
        // A move or resize that changes nothing is reported as such in WM_WINDOWPOSCHANGED.
        if (!moved) wp.flags |= SWP_NOMOVE;
        if (!sized) wp.flags |= SWP_NOSIZE;
        bool wasVisible = (w->style & WS_VISIBLE) != 0;
        bool zChanged = !(wp.flags & SWP_NOZORDER) && ReorderLocked(*w, wp.hwndInsertAfter);
        bool shown = (wp.flags & SWP_SHOWWINDOW) && !wasVisible;
        hidden = (wp.flags & SWP_HIDEWINDOW) && wasVisible;
        if (shown) w->style |= WS_VISIBLE;
        if (hidden) w->style &= ~WS_VISIBLE;
        // Must be stored before the surface work below, since ResizeSurfaceLocked takes the new
        // size from it.
        w->rect = now;
        bool visible = (w->style & WS_VISIBLE) != 0;
        bool framed = (wp.flags & SWP_FRAMECHANGED) != 0;
        bool redraw = !(wp.flags & SWP_NOREDRAW);
        // A top-level window that comes onto the screen, or moves or changes
        // size there and paints again, starts as what the screen showed
        // there; without a redraw it keeps what it painted.
        bool seed = !w->parent && visible && (shown || (redraw && (moved || sized)));
        if (seed) {
            SeedSurfaceLocked(*w);
        } else if (sized) {
            ResizeSurfaceLocked(*w);
        }
        if (redraw) {
            if (w->parent) {
                // Children paint on their top-level window's surface: what they
                // leave must be painted again by the windows under it.
                if (wasVisible && (moved || sized || hidden || zChanged)) InvalidateUnder(*w, old);
                if (visible && (moved || sized || shown || zChanged || framed)) InvalidateTreeLocked(*w);
            } else if (visible && (seed || framed)) {
                InvalidateTreeLocked(*w);
            }
        }
        // Only noted here; the activation follows once the lock is released and the window has had
        // WM_WINDOWPOSCHANGED.
        activate = !(wp.flags & SWP_NOACTIVATE) && !w->parent && visible;
    }
    if (hidden) ForgetInputOf(window, false);
    SendMessageW(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (activate) ActivateTopLevel(window, false, WA_ACTIVE);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND window, int command) {
    bool wasVisible, child;
    {
        auto lock = Locked();
        Window* w = Find(window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasVisible = (w->style & WS_VISIBLE) != 0;
        child = w->parent != nullptr;
    }
    // The minimizing commands are treated as hiding.
    bool show = command != SW_HIDE && command != SW_MINIMIZE && command != SW_SHOWMINIMIZED &&
                command != SW_SHOWMINNOACTIVE;
    bool noActivate = command == SW_SHOWNOACTIVATE || command == SW_SHOWNA || !show;
    bool maximize = command == SW_SHOWMAXIMIZED;
    // Nothing would change, so no messages are sent. Maximizing, or activating a visible top-level
    // window, goes on even when the visibility stays the same.
    if (show == wasVisible && !maximize && (noActivate || child)) return wasVisible ? TRUE : FALSE;
    if (show != wasVisible) SendMessageW(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (noActivate || child) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    int x = 0, y = 0, cx = 0, cy = 0;
    if (maximize) {
        const RECT work = platform::WorkArea();
        // Maximizing needs a real position and size. On a 240x320 screen with a task bar of 26 the
        // window becomes 240x294.
        flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
        y = work.top;
        cx = work.right - work.left;
        cy = work.bottom - work.top;
    }
    SetWindowPos(window, HWND_TOP, x, y, cx, cy, flags);
    return wasVisible ? TRUE : FALSE;
}

// SWP_NOACTIVATE is left out, so a visible top-level window is activated too.
BOOL BringWindowToTop(HWND window) { return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND window, LPRECT rect) {
    auto lock = Locked();
    Window* w = Find(window);
    if (!w || !rect) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = ScreenRect(*w);
    return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    auto lock = Locked();
    Window* w = Find(window);
    if (!w || !rect) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = ClientRect(*w);
    return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL /*menu*/, DWORD exStyle) {
    if (!rect) return FALSE;
    // A stand-alone Window carrying just the styles lets Insets do the sum, the same one used for
    // real frames. With insets of 1 at the sides and bottom and 27 at the top, {0,0,100,100} grows
    // to {-1,-27,101,101}.
    Window probe;
    probe.style = style;
    probe.exStyle = exStyle;
    RECT in = Insets(probe);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

namespace {

// Needs the lock. A null window means the screen, with origin (0,0), as MapWindowPoints allows;
// the two functions that convert a single point turn null away first.
bool OriginOf(HWND window, POINT* origin) {
    if (!window) {
        *origin = {};
        return true;
    }
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    *origin = ClientOriginOnScreen(*w);
    return true;
}

}  // namespace

BOOL ClientToScreen(HWND window, LPPOINT point) {
    auto lock = Locked();
    POINT o;
    if (!point || !window || !OriginOf(window, &o)) return FALSE;
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
    auto lock = Locked();
    POINT o;
    if (!point || !window || !OriginOf(window, &o)) return FALSE;
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    auto lock = Locked();
    POINT a, b;
    if (!OriginOf(from, &a) || !OriginOf(to, &b)) return 0;
    // Going through the screen adds one origin and takes off the other. From origin (10,20) to
    // (4,5) the shift is (6,15), so (1,1) becomes (7,16).
    LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // A shift of zero also returns 0; the cleared error code lets a caller tell that from a
    // failure.
    SetLastError(0);
    return MAKELONG(static_cast<SHORT>(dx), static_cast<SHORT>(dy));
}

HWND WindowFromPoint(POINT point) {
    auto lock = Locked();
    Window* w = HitLocked(point);
    return w ? w->hwnd() : nullptr;
}

// The point is in the parent's client coordinates. Only direct children are tried, and hidden or
// disabled ones count, unlike in WindowFromPoint. Outside the client area the result is null.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    auto lock = Locked();
    Window* p = Find(parent);
    if (!p) return nullptr;
    RECT client = ClientRect(*p);
    if (!Contains(client, point)) return nullptr;
    for (Window* child : p->children)
        if (Contains(child->rect, point)) return child->hwnd();
    return parent;
}
