// Creating and destroying windows.
#include <algorithm>

#include "platform/base/lasterror.h"
#include "platform/base/utf.h"
#include "platform/device/device.h"
#include "platform/window/window_state.h"

namespace platform::wm {

namespace {

void InsertTopLevel(State& s, Window* w) {
    // Topmost windows come first; a new window goes to the top of its band.
    auto it = s.topLevels.begin();
    // A topmost window is inserted at the very front; any other goes behind the last topmost one.
    // With the list T1, T2, N1 a new normal window lands between T2 and N1.
    if (!(w->exStyle & WS_EX_TOPMOST))
        while (it != s.topLevels.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
    s.topLevels.insert(it, w);
}

// Takes the window off the one list that orders it, its parent's or the top-level one. Both hold
// plain pointers, so this has to happen before the window is freed.
void Detach(State& s, Window* w) {
    if (w->parent) {
        auto& list = w->parent->children;
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
    } else {
        s.topLevels.erase(std::remove(s.topLevels.begin(), s.topLevels.end(), w), s.topLevels.end());
    }
}

// Marks the whole subtree before any handler runs, so a handler that calls DestroyWindow on itself
// or a child gets FALSE instead of starting a second teardown. Owned windows are not children and
// are not marked here.
void MarkDestroying(Window* w) {
    w->life = Life::Destroying;
    for (Window* child : w->children) MarkDestroying(child);
}

// Returns shared pointers because the callers walk the result with the lock released, while
// handlers may free windows or change the child list.
std::vector<std::shared_ptr<Window>> ChildrenOf(const Window& w) {
    std::vector<std::shared_ptr<Window>> out;
    for (Window* child : w.children)
        if (auto c = FindShared(child->hwnd())) out.push_back(c);
    return out;
}

// Goes from parent to children. The child list is read after the window's own handler has
// returned, so children made or removed in WM_DESTROY are taken into account.
void SendDestroy(const std::shared_ptr<Window>& w) {
    CallProc(w, WM_DESTROY, 0, 0);
    std::vector<std::shared_ptr<Window>> children;
    {
        auto lock = Locked();
        children = ChildrenOf(*w);
    }
    for (auto& child : children) SendDestroy(child);
}

// Goes from children to parent, the reverse of SendDestroy, so a window still has its place in the
// tables while its children hear WM_NCDESTROY. The tables are cleared only after the window's own
// handler returns.
void SendNcDestroyAndFree(const std::shared_ptr<Window>& w) {
    std::vector<std::shared_ptr<Window>> children;
    {
        auto lock = Locked();
        children = ChildrenOf(*w);
    }
    for (auto& child : children) SendNcDestroyAndFree(child);
    CallProc(w, WM_NCDESTROY, 0, 0);
    auto lock = Locked();
    auto& s = S();
    // The lock was open during the handler, so the window may be gone by now; going on would count
    // liveWindows down twice.
    if (w->life == Life::Dead) return;
    DropTimersLocked(w->hwnd());
    ForgetCaretOfLocked(w->hwnd());
    // Messages still waiting for this handle are dropped, so the loop never fetches one for a
    // window that no longer exists.
    auto& posted = w->queue->posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == w->hwnd(); }),
                 posted.end());
    Detach(s, w.get());
    // Children made during WM_DESTROY go with it.
    for (Window* child : std::vector<Window*>(w->children)) RemoveQuietlyLocked(child);
    // The owner is a plain pointer. DestroyWindow ends owned windows first, but AbandonCreation
    // does not, and a handler may have made new ones, so what is left is cut loose here.
    for (auto& [handle, other] : s.windows)
        if (other->owner == w.get()) other->owner = nullptr;
    HWND h = w->hwnd();
    if (s.capture == h) s.capture = nullptr;
    if (s.focus == h) s.focus = nullptr;
    if (s.active == h) s.active = nullptr;
    --w->windowClass->liveWindows;
    // Code that still holds a shared pointer, such as SendFirstPlacement, learns from this mark
    // that the window went away; the table entry is erased right after.
    w->life = Life::Dead;
    s.windows.erase(w->handle);
}

// Removes a window that failed in WM_NCCREATE or WM_CREATE.
void AbandonCreation(const std::shared_ptr<Window>& w, bool sendDestroy) {
    {
        auto lock = Locked();
        if (w->life == Life::Dead) return;  // it destroyed itself already
        MarkDestroying(w.get());
    }
    // A window that refused WM_NCCREATE gets WM_NCDESTROY alone; one that failed in WM_CREATE gets
    // WM_DESTROY first.
    if (sendDestroy) SendDestroy(w);
    SendNcDestroyAndFree(w);
}

// The arguments of CreateWindowExW; the placement is filled in when it is
// left to the system.
struct Creation {
    DWORD exStyle;
    LPCWSTR className;
    LPCWSTR windowName;
    DWORD style;
    int x, y, width, height;
    HWND parent;
    HMENU menu;
    HINSTANCE instance;
    LPVOID param;
};

// The class and the parent the window is made with; 0, or the error.
DWORD FindClassAndParentLocked(const Creation& c, std::shared_ptr<WindowClass>& windowClass, Window*& parentWindow) {
    windowClass = FindClassLocked(c.className);
    if (!windowClass) return ERROR_CANNOT_FIND_WND_CLASS;
    parentWindow = nullptr;
    // HWND_MESSAGE counts as no parent, so such a window is registered like any top-level one, and
    // together with WS_CHILD it fails below.
    if (c.parent && c.parent != HWND_MESSAGE) {
        parentWindow = Find(c.parent);
        if (!parentWindow) return ERROR_INVALID_WINDOW_HANDLE;
    }
    if ((c.style & WS_CHILD) && !parentWindow) return ERROR_TLW_WITH_WSCHILD;
    return 0;
}

// Top-level windows default to the screen below the task bar.
void PlaceByDefault(Creation& c, const Window* parentWindow) {
    const auto& profile = platform::Device::Current().profile();
    // A default x decides y as well, whatever the caller passed for y; a default width does the
    // same for the height. The position comes first because the size is what remains: on a 240 by
    // 320 screen with a 24 pixel task bar this gives 0, 24, 240, 296.
    if (c.x == CW_USEDEFAULT) {
        c.x = 0;
        c.y = parentWindow ? 0 : profile.taskBarHeight;
    }
    if (c.width == CW_USEDEFAULT) {
        c.width = parentWindow ? 0 : profile.screenWidth - c.x;
        c.height = parentWindow ? 0 : profile.screenHeight - c.y;
    }
    c.width = std::max(c.width, 0);
    c.height = std::max(c.height, 0);
}

// The new window in the device's tables, hidden and still being created:
// a child in its parent's list, a top-level window with a surface of its own.
std::shared_ptr<Window> RegisterNewWindow(Creation& c) {
    // The window belongs to the calling thread's queue; DestroyWindow later refuses calls from any
    // other.
    auto queue = CurrentQueue();
    auto lock = Locked();
    auto& s = S();
    std::shared_ptr<WindowClass> windowClass;
    Window* parentWindow = nullptr;
    if (DWORD error = FindClassAndParentLocked(c, windowClass, parentWindow)) {
        SetLastError(error);
        return nullptr;
    }
    auto w = std::make_shared<Window>();
    // A parent without WS_CHILD is the owner of a top-level window.
    if (parentWindow && !(c.style & WS_CHILD)) {
        // Ownership goes to the top-level window: a popup given a button as parent is owned by the
        // window around that button. Clearing parentWindow makes the rest treat the new window as
        // top-level.
        w->owner = TopLevelOf(parentWindow);
        parentWindow = nullptr;
    }
    PlaceByDefault(c, parentWindow);
    w->handle = AllocateWindowHandle();
    w->windowClass = windowClass;
    w->proc = windowClass->info.lpfnWndProc;
    // The window stays hidden while its creation messages run; CreateWindowExW shows it at the
    // end. The caller's style in c keeps the bit, so CREATESTRUCTW still reports it.
    w->style = c.style & ~WS_VISIBLE;
    w->exStyle = c.exStyle;
    // Values below 0x10000 are null or a resource number and not a string address, so the text
    // stays empty.
    if (reinterpret_cast<ULONG_PTR>(c.windowName) >= 0x10000) w->text = platform::WideView(c.windowName);
    w->rect = {c.x, c.y, c.x + c.width, c.y + c.height};
    // For a child the menu argument carries the control's id.
    w->id = parentWindow ? reinterpret_cast<LONG_PTR>(c.menu) : 0;
    w->instance = c.instance;
    w->extra.assign(static_cast<std::size_t>(windowClass->info.cbWndExtra), 0);
    w->queue = queue;
    w->parent = parentWindow;
    if (parentWindow) {
        parentWindow->children.insert(parentWindow->children.begin(), w.get());
    } else {
        w->surface = std::make_shared<platform::Surface>(c.width, c.height, 0x00FFFFFF);
        InsertTopLevel(s, w.get());
    }
    ++windowClass->liveWindows;
    // This entry holds the shared ownership; the parent and top-level lists only point at the
    // window.
    s.windows[w->handle] = w;
    return w;
}

// WM_NCCREATE and WM_CREATE; a window that refuses either is removed again.
bool SendCreationMessages(const std::shared_ptr<Window>& w, const Creation& c) {
    // The fields run in reverse: height before width, y before x. The placement is the one
    // PlaceByDefault filled in.
    CREATESTRUCTW cs{c.param, c.instance, c.menu, c.parent, c.height, c.width, c.y, c.x, static_cast<LONG>(c.style),
                     c.windowName, c.className, c.exStyle};
    if (!CallProc(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        AbandonCreation(w, false);
        // Set after the teardown, whose handlers could overwrite the error.
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (CallProc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        AbandonCreation(w, true);
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// The window comes alive and hears its size and place; its parent hears of
// it unless told not to. False when it was destroyed during creation.
bool SendFirstPlacement(const std::shared_ptr<Window>& w, DWORD exStyle) {
    HWND h = w->hwnd();
    RECT client;
    POINT origin;
    HWND notify = nullptr;
    {
        auto lock = Locked();
        if (w->life == Life::Dead) return false;
        // A window already being destroyed keeps that state and is not brought back to life.
        if (w->life == Life::Creating) w->life = Life::Alive;
        client = ClientRect(*w);
        origin = ClientOriginOnScreen(*w);
        if (w->parent) {
            POINT p = ClientOriginOnScreen(*w->parent);
            // A child's position is told relative to its parent's client area: 30, 70 on the
            // screen inside a parent at 10, 50 becomes 20, 20.
            origin = {origin.x - p.x, origin.y - p.y};
            if (!(exStyle & WS_EX_NOPARENTNOTIFY)) notify = w->parent->hwnd();
        }
    }
    SendMessageW(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    SendMessageW(h, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (notify) SendMessageW(notify, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, LOWORD(w->id)), reinterpret_cast<LPARAM>(h));
    return true;
}

}  // namespace

}  // namespace platform::wm

using namespace platform::wm;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    Creation c{exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param};
    auto w = RegisterNewWindow(c);
    if (!w) return nullptr;
    HWND h = w->hwnd();
    if (!SendCreationMessages(w, c)) return nullptr;
    if (!SendFirstPlacement(w, c.exStyle)) return nullptr;
    // The size and move handlers may have destroyed the window, and showing it may do so too,
    // hence the second check in the return.
    if ((style & WS_VISIBLE) && IsWindow(h)) ShowWindow(h, SW_SHOW);
    return IsWindow(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND window) {
    auto queue = CurrentQueue();
    std::shared_ptr<Window> w;
    std::vector<HWND> owned;
    {
        auto lock = Locked();
        w = FindShared(window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->queue != queue) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (w->life == Life::Destroying) return FALSE;  // already on its way out
        // Handles are kept instead of pointers, since destroying one owned window can take others
        // with it; a stale handle then simply fails the lookup.
        for (Window* top : S().topLevels)
            if (top->owner == w.get()) owned.push_back(top->hwnd());
    }
    for (HWND h : owned) DestroyWindow(h);
    {
        auto lock = Locked();
        // The owned windows' handlers ran with the lock open and may have destroyed this window,
        // so its state is checked again.
        if (w->life == Life::Dead || w->life == Life::Destroying) return FALSE;
        if ((w->style & WS_VISIBLE) && w->parent) InvalidateUnder(*w, w->rect);
        w->style &= ~WS_VISIBLE;
        MarkDestroying(w.get());
    }
    ForgetInputOf(window, true);
    SendDestroy(w);
    SendNcDestroyAndFree(w);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    bool (*exists)(HWND);
    {
        auto lock = Locked();
        if (Find(window)) return TRUE;
        // The hook is copied out and called without the lock: it can wait seconds for the
        // handheld's answer, and the reader thread that brings the answer needs the same lock to
        // wake the queues.
        exists = Remote().exists;
    }
    return window && exists && exists(window) ? TRUE : FALSE;
}
