// Window classes of this process, found by name in any case or by atom.
#include <algorithm>

#include "platform/core/lasterror.h"
#include "platform/core/utf.h"
#include "platform/window/window_state.h"

namespace platform::wm {

namespace {

char16_t Fold(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 0x20);
    return c;
}

bool IsAtom(LPCWSTR name) { return reinterpret_cast<ULONG_PTR>(name) < 0x10000; }

}  // namespace

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

std::shared_ptr<WindowClass> FindClassLocked(LPCWSTR nameOrAtom) {
    if (!nameOrAtom) return nullptr;
    for (auto& c : S().classes) {
        if (IsAtom(nameOrAtom) ? c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom))
                               : EqualsNoCase(c->name, WideView(nameOrAtom)))
            return c;
    }
    return nullptr;
}

}  // namespace platform::wm

using namespace platform::wm;

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || reinterpret_cast<ULONG_PTR>(windowClass->lpszClassName) < 0x10000 ||
        !*windowClass->lpszClassName || windowClass->cbWndExtra < 0 || windowClass->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto lock = Locked();
    if (FindClassLocked(windowClass->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->name = platform::WideView(windowClass->lpszClassName);
    c->info = *windowClass;
    c->atom = S().nextAtom++;
    if (reinterpret_cast<ULONG_PTR>(windowClass->lpszMenuName) >= 0x10000) {
        c->menuName = platform::WideView(windowClass->lpszMenuName);
    } else {
        c->menuIsNumber = windowClass->lpszMenuName != nullptr;
    }
    c->info.lpszClassName = c->name.c_str();
    if (!c->menuIsNumber && windowClass->lpszMenuName) c->info.lpszMenuName = c->menuName.c_str();
    S().classes.push_back(c);
    return c->atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE /*instance*/) {
    auto lock = Locked();
    auto c = FindClassLocked(className);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (c->liveWindows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& list = S().classes;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    return TRUE;
}

BOOL GetClassInfoW(HINSTANCE /*instance*/, LPCWSTR className, LPWNDCLASSW windowClass) {
    auto lock = Locked();
    auto c = FindClassLocked(className);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (windowClass) *windowClass = c->info;
    return TRUE;
}

int GetClassNameW(HWND window, LPWSTR name, int capacity) {
    auto lock = Locked();
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!name || capacity <= 0) return 0;
    const auto& text = w->windowClass->name;
    int n = std::min(static_cast<int>(text.size()), capacity - 1);
    std::copy_n(text.data(), n, name);
    name[n] = 0;
    return n;
}
