// The window tree: parents, owners, children, siblings, and finding windows.
#include <algorithm>

#include "platform/base/lasterror.h"
#include "platform/base/utf.h"
#include "platform/window/window_state.h"

using namespace platform::wm;

namespace {

// Lists each child directly before its own descendants and leaves w itself out. It walks live
// child lists, so the caller must hold the lock.
void Descendants(const Window& w, std::vector<HWND>& out) {
    for (Window* child : w.children) {
        out.push_back(child->hwnd());
        Descendants(*child, out);
    }
}

}  // namespace

BOOL IsWindowVisible(HWND window) {
    auto lock = Locked();
    Window* w = Find(window);
    return w && IsVisibleTree(*w) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND window) {
    auto lock = Locked();
    Window* p = Find(parent);
    Window* w = Find(window);
    return p && w && w != p && IsInside(p, w) ? TRUE : FALSE;
}

// An owned top-level window without WS_POPUP gives null, and so does one with neither parent nor
// owner; the last error is set only for an unknown handle.
HWND GetParent(HWND window) {
    auto lock = Locked();
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (w->parent) return w->parent->hwnd();
    return (w->style & WS_POPUP) && w->owner ? w->owner->hwnd() : nullptr;
}

// Unlinks the window from its old list, then puts it in front of the new siblings. A null
// newParent makes it top-level. All checks come before the first change, so a failed call leaves
// the tree as it was.
HWND SetParent(HWND window, HWND newParent) {
    auto lock = Locked();
    auto& s = S();
    Window* w = Find(window);
    Window* p = newParent ? Find(newParent) : nullptr;
    if (!w || (newParent && !p)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Without this check the tree would get a cycle, and recursive walks such as Descendants would
    // never end.
    if (p && IsInside(w, p)) {  // a window cannot go inside itself
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Window* old = w->parent;
    bool visible = (w->style & WS_VISIBLE) != 0;
    // The old place has to be marked while the window is still linked to its old parent.
    if (visible && old) InvalidateUnder(*w, w->rect);
    if (old) {
        auto& list = old->children;
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
    } else {
        s.topLevels.erase(std::remove(s.topLevels.begin(), s.topLevels.end(), w), s.topLevels.end());
    }
    w->parent = p;
    if (p) {
        p->children.insert(p->children.begin(), w);
        // A child has no surface of its own; it is drawn on the one of its top-level window.
        w->surface.reset();
    } else {
        // Topmost windows stay at the front of the list. With T1, T2, A in it, an ordinary window
        // goes in before A, while a topmost one goes in before T1.
        auto it = s.topLevels.begin();
        if (!(w->exStyle & WS_EX_TOPMOST))
            while (it != s.topLevels.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
        s.topLevels.insert(it, w);
        if (visible) {
            SeedSurfaceLocked(*w);
        } else {
            ResizeSurfaceLocked(*w);
        }
    }
    if (visible) InvalidateTreeLocked(*w);
    // Null is also the result for a window that was top-level before, so it does not by itself
    // mean failure.
    return old ? old->hwnd() : nullptr;
}

HWND GetWindow(HWND window, UINT relation) {
    auto lock = Locked();
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->hwnd();
    if (relation == GW_OWNER) return w->owner ? w->owner->hwnd() : nullptr;
    // A window is in its parent's children or in topLevels, so the list holds at least w; front,
    // back and the steps from it below rely on that.
    const auto& list = w->parent ? w->parent->children : S().topLevels;
    auto it = std::find(list.begin(), list.end(), w);
    switch (relation) {
    case GW_HWNDFIRST: return list.front()->hwnd();
    case GW_HWNDLAST: return list.back()->hwnd();
    case GW_HWNDNEXT: return it + 1 != list.end() ? (*(it + 1))->hwnd() : nullptr;
    case GW_HWNDPREV: return it != list.begin() ? (*(it - 1))->hwnd() : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

// The desktop is not a window of this process; it is the null window.
HWND GetDesktopWindow() { return nullptr; }

HWND GetTopWindow(HWND window) {
    auto lock = Locked();
    if (!window) return S().topLevels.empty() ? nullptr : S().topLevels.front()->hwnd();
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return w->children.empty() ? nullptr : w->children.front()->hwnd();
}

// The handles are gathered under the lock and the callbacks run after its release, so proc may
// change the tree. Windows destroyed meanwhile are skipped by IsWindow. A null parent lists the
// descendants of every top-level window but not those windows themselves; an unknown parent calls
// nothing and returns TRUE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> list;
    {
        auto lock = Locked();
        if (!parent) {
            for (Window* top : S().topLevels) Descendants(*top, list);
        } else if (Window* p = Find(parent)) {
            Descendants(*p, list);
        }
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lParam)) return FALSE;
    return TRUE;
}

// Works on a snapshot as well: a window created during the enumeration is not reported.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> list;
    {
        auto lock = Locked();
        for (Window* top : S().topLevels) list.push_back(top->hwnd());
    }
    for (HWND h : list)
        if (IsWindow(h) && !proc(h, lParam)) return FALSE;
    return TRUE;
}

// Searches from the topmost window down, so the highest match wins. A class name that is not
// registered matches nothing and yields null, even when the title would fit.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    HWND (*remote)(const std::u16string&) = nullptr;
    {
        auto lock = Locked();
        std::shared_ptr<WindowClass> wanted;
        if (className) wanted = FindClassLocked(className);
        if (!className || wanted) {
            for (Window* top : S().topLevels) {
                if (top->life == Life::Dead) continue;
                if (wanted && top->windowClass != wanted) continue;
                if (windowName && top->text != platform::WideView(windowName)) continue;
                return top->hwnd();
            }
        }
        // Another program's window is known by its title alone.
        if (!className && windowName && *windowName) remote = Remote().find;
    }
    // The function pointer is read under the lock but called after its release, so the remote
    // search does not hold up this process's windows.
    return remote ? remote(std::u16string(windowName)) : nullptr;
}

// Looks at direct children only, not deeper ones; if several share an id, the first in sibling
// order is returned.
HWND GetDlgItem(HWND dialog, int id) {
    auto lock = Locked();
    Window* d = Find(dialog);
    if (!d) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    for (Window* child : d->children)
        if (static_cast<int>(child->id) == id) return child->hwnd();
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    auto lock = Locked();
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A top-level window gives 0 without an error, as does a child whose id is 0.
    return w->parent ? static_cast<int>(w->id) : 0;
}
