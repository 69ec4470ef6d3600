// Values kept with a window: GetWindowLongW and SetWindowLongW.
#include <cstring>

#include "platform/base/lasterror.h"
#include "platform/window/window_state.h"

using namespace platform::wm;

namespace {

// Reads and replaces the values kept with a window, and calls window procedures. Negative indexes
// select named fields; the rest are byte offsets into w.extra, which ExtraSlot must accept before
// memcpy touches them. A whole LONG_PTR has to fit: with 24 extra bytes and 8-byte values, offset
// 16 passes and 17 fails. The sign is tested first because -1 cast to size_t would wrap to 7 in
// the sum and pass.
bool ExtraSlot(const Window& w, int index) {
    return index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= w.extra.size();
}

}  // namespace

LONG_PTR GetWindowLongW(HWND window, int index) {
    auto lock = Locked();
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT:
        // The parent wins over the owner, and unlike GetParent this asks for no WS_POPUP style.
        return w->parent ? reinterpret_cast<LONG_PTR>(w->parent->hwnd())
                         : (w->owner ? reinterpret_cast<LONG_PTR>(w->owner->hwnd()) : 0);
    case GWL_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    default: break;
    }
    if (!ExtraSlot(*w, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    LONG_PTR value;
    // Offsets need not be aligned for a LONG_PTR, so the bytes are copied instead of read through
    // a cast pointer.
    std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value) {
    auto lock = Locked();
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A zero result is ambiguous; callers tell success by the last error.
    SetLastError(0);
    LONG_PTR old = 0;
    switch (index) {
    case GWL_WNDPROC:
        // A null procedure is refused and the current one stays in place.
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWL_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWL_HWNDPARENT: {
        // Sets the owner of a top-level window.
        old = w->owner ? reinterpret_cast<LONG_PTR>(w->owner->hwnd()) : 0;
        // Zero, or a handle Find does not know, leaves owner null, which removes the present
        // owner.
        Window* owner = Find(reinterpret_cast<HWND>(value));
        if (owner) owner = TopLevelOf(owner);
        // An owner never comes after its own windows: the z-order and
        // destruction follow owners up to the first one.
        for (Window* o = owner; o; o = o->owner)
            if (o == w) {
                // Example: A is owned by B, and B is now to be owned by A. The walk goes from A to
                // B, meets w and refuses; otherwise loops that follow owners, like this one, would
                // never end.
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
        // For a window with a parent the owner stays unchanged, though the old owner is still
        // returned.
        if (!w->parent) w->owner = owner;
        return old;
    }
    case GWL_ID:
        old = w->id;
        w->id = value;
        return old;
    case GWL_STYLE:
        old = static_cast<LONG_PTR>(w->style);
        // The bits are only stored; this call neither shows, hides nor redraws the window.
        w->style = static_cast<DWORD>(value);
        return old;
    case GWL_EXSTYLE:
        // Only SetWindowPos moves a window in or out of the topmost band.
        old = static_cast<LONG_PTR>(w->exStyle);
        // The topmost bit comes from the old value, the other bits from the new one: writing 0
        // over 0x88 leaves 0x08.
        w->exStyle = (static_cast<DWORD>(value) & ~WS_EX_TOPMOST) | (w->exStyle & WS_EX_TOPMOST);
        return old;
    case GWL_USERDATA:
        old = w->userData;
        w->userData = value;
        return old;
    default: break;
    }
    if (!ExtraSlot(*w, index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // The old bytes must be read out before the next copy overwrites them.
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // No lock is taken here, and a null procedure gives 0.
    return proc ? proc(window, message, wParam, lParam) : 0;
}
