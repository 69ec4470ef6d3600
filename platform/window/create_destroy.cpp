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
    if (!(w->exStyle & WS_EX_TOPMOST))
        while (it != s.topLevels.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
    s.topLevels.insert(it, w);
}

void Detach(State& s, Window* w) {
    if (w->parent) {
        auto& list = w->parent->children;
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
    } else {
        s.topLevels.erase(std::remove(s.topLevels.begin(), s.topLevels.end(), w), s.topLevels.end());
    }
}

void MarkDestroying(Window* w) {
    w->life = Life::Destroying;
    for (Window* child : w->children) MarkDestroying(child);
}

std::vector<std::shared_ptr<Window>> ChildrenOf(const Window& w) {
    std::vector<std::shared_ptr<Window>> out;
    for (Window* child : w.children)
        if (auto c = FindShared(child->hwnd())) out.push_back(c);
    return out;
}

void SendDestroy(const std::shared_ptr<Window>& w) {
    CallProc(w, WM_DESTROY, 0, 0);
    std::vector<std::shared_ptr<Window>> children;
    {
        auto lock = Locked();
        children = ChildrenOf(*w);
    }
    for (auto& child : children) SendDestroy(child);
}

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
    if (w->life == Life::Dead) return;
    DropTimersLocked(w->hwnd());
    ForgetCaretOfLocked(w->hwnd());
    auto& posted = w->queue->posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == w->hwnd(); }),
                 posted.end());
    Detach(s, w.get());
    // Children made during WM_DESTROY go with it.
    for (Window* child : std::vector<Window*>(w->children)) RemoveQuietlyLocked(child);
    for (auto& [handle, other] : s.windows)
        if (other->owner == w.get()) other->owner = nullptr;
    HWND h = w->hwnd();
    if (s.capture == h) s.capture = nullptr;
    if (s.focus == h) s.focus = nullptr;
    if (s.active == h) s.active = nullptr;
    --w->windowClass->liveWindows;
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
    if (sendDestroy) SendDestroy(w);
    SendNcDestroyAndFree(w);
}

}  // namespace

}  // namespace platform::wm

using namespace platform::wm;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    auto queue = CurrentQueue();
    std::shared_ptr<Window> w;
    {
        auto lock = Locked();
        auto& s = S();
        auto windowClass = FindClassLocked(className);
        if (!windowClass) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        Window* parentWindow = nullptr;
        if (parent && parent != HWND_MESSAGE) {
            parentWindow = Find(parent);
            if (!parentWindow) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
        }
        if ((style & WS_CHILD) && !parentWindow) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        w = std::make_shared<Window>();
        if (parentWindow && !(style & WS_CHILD)) {
            w->owner = TopLevelOf(parentWindow);
            parentWindow = nullptr;
        }
        // Top-level windows default to the screen below the task bar.
        const auto& profile = platform::Device::Current().profile();
        if (x == CW_USEDEFAULT) {
            x = 0;
            y = parentWindow ? 0 : profile.taskBarHeight;
        }
        if (width == CW_USEDEFAULT) {
            width = parentWindow ? 0 : profile.screenWidth - x;
            height = parentWindow ? 0 : profile.screenHeight - y;
        }
        width = std::max(width, 0);
        height = std::max(height, 0);
        w->handle = AllocateWindowHandle();
        w->windowClass = windowClass;
        w->proc = windowClass->info.lpfnWndProc;
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        if (reinterpret_cast<ULONG_PTR>(windowName) >= 0x10000) w->text = platform::WideView(windowName);
        w->rect = {x, y, x + width, y + height};
        w->id = parentWindow ? reinterpret_cast<LONG_PTR>(menu) : 0;
        w->instance = instance;
        w->extra.assign(static_cast<std::size_t>(windowClass->info.cbWndExtra), 0);
        w->queue = queue;
        w->parent = parentWindow;
        if (parentWindow) {
            parentWindow->children.insert(parentWindow->children.begin(), w.get());
        } else {
            w->surface = std::make_shared<platform::Surface>(width, height, 0x00FFFFFF);
            InsertTopLevel(s, w.get());
        }
        ++windowClass->liveWindows;
        s.windows[w->handle] = w;
    }
    HWND h = w->hwnd();
    CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName, className,
                     exStyle};
    if (!CallProc(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        AbandonCreation(w, false);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (CallProc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        AbandonCreation(w, true);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    RECT client;
    POINT origin;
    HWND notify = nullptr;
    {
        auto lock = Locked();
        if (w->life == Life::Dead) return nullptr;
        if (w->life == Life::Creating) w->life = Life::Alive;
        client = ClientRect(*w);
        origin = ClientOriginOnScreen(*w);
        if (w->parent) {
            POINT p = ClientOriginOnScreen(*w->parent);
            origin = {origin.x - p.x, origin.y - p.y};
            if (!(exStyle & WS_EX_NOPARENTNOTIFY)) notify = w->parent->hwnd();
        }
    }
    SendMessageW(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    SendMessageW(h, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (notify) SendMessageW(notify, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, LOWORD(w->id)), reinterpret_cast<LPARAM>(h));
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
        for (Window* top : S().topLevels)
            if (top->owner == w.get()) owned.push_back(top->hwnd());
    }
    for (HWND h : owned) DestroyWindow(h);
    {
        auto lock = Locked();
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
        exists = Remote().exists;
    }
    return window && exists && exists(window) ? TRUE : FALSE;
}
