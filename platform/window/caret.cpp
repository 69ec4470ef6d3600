// The caret: a rectangle of the owner's client area shown inverted.
#include "platform/base/lasterror.h"
#include "platform/window/window_state.h"

namespace platform::wm {

namespace {

// Draws and erases alike, because inverting twice restores the pixels: 0x00123456 becomes
// 0x00EDCBA9 and then 0x00123456 again. Position and size may therefore change only while the
// caret is not drawn.
void Invert(Window& w, const RECT& clientRect) {
    Window* top = TopLevelOf(&w);
    if (!top->surface || !IsVisibleTree(w)) return;
    POINT o = ClientOriginOnSurface(w);
    RECT r{clientRect.left + o.x, clientRect.top + o.y, clientRect.right + o.x, clientRect.bottom + o.y};
    Surface& s = *top->surface;
    // Limited to the visible part of the window, so pixels of windows covering it are not
    // inverted.
    for (const RECT& c : Intersect(VisibleOnSurface(w, true, (w.style & WS_CLIPCHILDREN) != 0), r))
        for (LONG y = c.top; y < c.bottom; ++y)
            for (LONG x = c.left; x < c.right; ++x) s.Row(y)[x] ^= 0x00FFFFFF;
}

}  // namespace

// The caller holds the lock. While the hide count is above 0, a request to draw is treated as one
// to erase.
void SetCaretDrawnLocked(bool drawn) {
    auto& c = S().caret;
    if (drawn && c.hidden > 0) drawn = false;
    // Keeps the inversion from being applied twice for the same state, which would flip the
    // picture.
    if (c.drawn == drawn) return;
    Window* w = Find(c.owner);
    if (!w) {
        c.drawn = false;
        return;
    }
    Invert(*w, {c.position.x, c.position.y, c.position.x + c.size.cx, c.position.y + c.size.cy});
    c.drawn = drawn;
}

void ForgetCaretOfLocked(HWND window) {
    auto& c = S().caret;
    if (c.owner != window) return;
    // Erased first, while owner, position and size are still known; the reset then spares only the
    // blink time.
    SetCaretDrawnLocked(false);
    UINT blink = c.blinkTime;
    c = {};
    c.blinkTime = blink;
}

}  // namespace platform::wm

using namespace platform::wm;

BOOL CreateCaret(HWND window, HBITMAP /*bitmap*/, int width, int height) {
    auto lock = Locked();
    if (!Find(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto& c = S().caret;
    // Any earlier caret goes first, whichever window owned it.
    ForgetCaretOfLocked(c.owner);
    c.owner = window;
    c.size = {width > 0 ? width : GetSystemMetrics(SM_CXBORDER), height > 0 ? height : GetSystemMetrics(SM_CYBORDER)};
    // A new caret starts hidden and needs one ShowCaret to appear.
    c.hidden = 1;
    return TRUE;
}

BOOL DestroyCaret() {
    auto lock = Locked();
    auto& c = S().caret;
    if (!c.owner) return FALSE;
    ForgetCaretOfLocked(c.owner);
    return TRUE;
}

BOOL ShowCaret(HWND window) {
    auto lock = Locked();
    auto& c = S().caret;
    if (!c.owner || (window && window != c.owner)) return FALSE;
    // Hides add up: after two HideCaret calls it takes two ShowCaret calls. The count stops at 0,
    // so extra shows are not saved up.
    if (c.hidden > 0) --c.hidden;
    SetCaretDrawnLocked(true);
    return TRUE;
}

BOOL HideCaret(HWND window) {
    auto lock = Locked();
    auto& c = S().caret;
    if (!c.owner || (window && window != c.owner)) return FALSE;
    SetCaretDrawnLocked(false);
    ++c.hidden;
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    auto lock = Locked();
    auto& c = S().caret;
    if (!c.owner) return FALSE;
    bool was = c.drawn;
    // Must be erased at the old position before the new one is stored.
    SetCaretDrawnLocked(false);
    c.position = {x, y};
    if (was || c.hidden == 0) SetCaretDrawnLocked(true);
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
    auto lock = Locked();
    if (!point) return FALSE;
    *point = S().caret.position;
    return TRUE;
}

UINT GetCaretBlinkTime() {
    auto lock = Locked();
    return S().caret.blinkTime;
}

BOOL SetCaretBlinkTime(UINT milliseconds) {
    auto lock = Locked();
    S().caret.blinkTime = milliseconds;
    return TRUE;
}
