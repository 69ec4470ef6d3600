// Window classes of this process, found by name in any case or by atom.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/base/lasterror.h"
#include "platform/base/utf.h"
#include "platform/window/window_state.h"

namespace platform::wm {

namespace {

// Lowers A to Z and the Latin-1 capitals by adding 0x20, so 0xC4 becomes 0xE4. 0xD7 is the
// multiplication sign and has no lower case. Other characters are compared as they are.
char16_t Fold(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 0x20);
    return c;
}

// By Win32 convention a value below 0x10000 is an atom and not an address, so this is tested
// before a name is read as text.
bool IsAtom(LPCWSTR name) { return reinterpret_cast<ULONG_PTR>(name) < 0x10000; }

}  // namespace

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    // Folding maps one unit to one unit, so different lengths can never match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

// The caller holds the lock. The shared pointer returned keeps the class alive even if it is taken
// off the list meanwhile.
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
    // The name must be real text: null, an atom and an empty string are refused, as are negative
    // extra sizes, which could not be allotted below.
    if (!windowClass || !windowClass->lpszClassName || reinterpret_cast<ULONG_PTR>(windowClass->lpszClassName) < 0x10000 ||
        !*windowClass->lpszClassName || windowClass->cbWndExtra < 0 || windowClass->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto lock = Locked();
    // The search ignores case, so "Panel" and "PANEL" count as the same class.
    if (FindClassLocked(windowClass->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->name = platform::WideView(windowClass->lpszClassName);
    c->info = *windowClass;
    c->atom = S().nextAtom++;
    // The menu is given as text, as a resource number or not at all. Text is copied, a number is
    // kept in the pointer itself, and null leaves menuIsNumber false.
    if (reinterpret_cast<ULONG_PTR>(windowClass->lpszMenuName) >= 0x10000) {
        c->menuName = platform::WideView(windowClass->lpszMenuName);
    } else {
        c->menuIsNumber = windowClass->lpszMenuName != nullptr;
    }
    c->extra.assign(static_cast<std::size_t>(windowClass->cbClsExtra), 0);
    // The copied record still points at the caller's strings. It is turned to the class's own
    // copies, which stay valid as long as the class exists.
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
    // Windows still using the class prevent its removal.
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
    // The string pointers handed out belong to the class, not to the caller. With a null record
    // the call only tells whether the class exists.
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
    // Leaves room for the closing zero: "Button" with capacity 4 gives "But" and returns 3.
    int n = std::min(static_cast<int>(text.size()), capacity - 1);
    std::copy_n(text.data(), n, name);
    name[n] = 0;
    return n;
}

namespace {

template <typename T>
LONG_PTR AsLong(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<LONG_PTR>(value);
    } else {
        return static_cast<LONG_PTR>(value);
    }
}

// Reads (and, with value, replaces) a class value; false for a bad index.
bool ClassValue(WindowClass& c, int index, LONG_PTR* old, const LONG_PTR* value) {
    // Works on a field of any of the handle or pointer types below: reports the old value, then
    // casts the new one to the field's own type. It returns true so that each case can return it
    // directly.
    auto swap = [&](auto& field) {
        *old = AsLong(field);
        if (value) field = reinterpret_cast<std::remove_reference_t<decltype(field)>>(*value);
        return true;
    };
    switch (index) {
    case GCL_HBRBACKGROUND: return swap(c.info.hbrBackground);
    case GCL_HCURSOR: return swap(c.info.hCursor);
    case GCL_HICON: return swap(c.info.hIcon);
    case GCL_HMODULE: return swap(c.info.hInstance);
    case GCL_WNDPROC: return swap(c.info.lpfnWndProc);
    default: break;
    }
    // Only the fields above can be replaced; for the rest a write fails and a read goes on.
    if (value) return false;  // sizes, style and menu stay as registered
    switch (index) {
    case GCL_CBWNDEXTRA: *old = c.info.cbWndExtra; return true;
    case GCL_CBCLSEXTRA: *old = c.info.cbClsExtra; return true;
    case GCL_STYLE: *old = c.info.style; return true;
    case GCL_MENUNAME: *old = reinterpret_cast<LONG_PTR>(c.info.lpszMenuName); return true;
    default: return false;
    }
}

LONG_PTR ClassLong(HWND window, int index, const LONG_PTR* value) {
    auto lock = Locked();
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Cleared first, so a caller who gets 0 can tell a stored zero from a failure by the last
    // error.
    SetLastError(0);
    auto& c = *w->windowClass;
    LONG_PTR old = 0;
    if (index >= 0) {
        // The whole value must fit: with 16 extra bytes and a LONG_PTR of 8, index 8 is the last
        // one allowed.
        if (static_cast<std::size_t>(index) + sizeof(LONG_PTR) > c.extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        // Copied bytewise because the index need not be aligned; the old value is taken before the
        // new one is written.
        std::memcpy(&old, c.extra.data() + index, sizeof old);
        if (value) std::memcpy(c.extra.data() + index, value, sizeof *value);
        return old;
    }
    if (!ClassValue(c, index, &old, value)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

}  // namespace

LONG_PTR GetClassLongW(HWND window, int index) { return ClassLong(window, index, nullptr); }

// Class data is shared, so a change made through one window holds for the whole class.
LONG_PTR SetClassLongW(HWND window, int index, LONG_PTR value) { return ClassLong(window, index, &value); }
