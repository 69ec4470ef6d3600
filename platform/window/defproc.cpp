// What a window does with a message its own procedure leaves alone.
#include <algorithm>

#include "platform/base/utf.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window_state.h"

using namespace platform::wm;

namespace {

LRESULT HitTest(HWND window, POINT p) {
    auto lock = Locked();
    Window* w = Find(window);
    return w ? HitCodeLocked(*w, p) : HTNOWHERE;
}

// A tap on a scroll bar scrolls once; the window moves its position.
void TapScrollBar(HWND window, int hit, POINT p) {
    int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
    int part;
    {
        auto lock = Locked();
        Window* w = Find(window);
        // Both a vanished window and a point on no part of the bar give -1, and nothing is sent.
        part = w ? ScrollPartLocked(*w, bar, p) : -1;
    }
    if (part < 0) return;
    UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    // The window may be destroyed by the first message; the second goes by handle, not by a kept
    // pointer.
    SendMessageW(window, message, MAKEWPARAM(part, 0), 0);
    SendMessageW(window, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

// Returns 0 when the class has no brush, which leaves the pixels as they were. Brush and size are
// copied under the lock, and the filling happens after it is released.
LRESULT EraseBackground(HWND window, HDC dc) {
    HBRUSH brush;
    RECT client;
    {
        auto lock = Locked();
        Window* w = Find(window);
        if (!w) return 0;
        brush = w->windowClass->info.hbrBackground;
        client = ClientRect(*w);
    }
    if (!brush || !dc) return 0;
    FillRect(dc, &client, brush);
    return 1;
}

LRESULT SetText(HWND window, LPCWSTR text) {
    auto lock = Locked();
    Window* w = Find(window);
    if (!w) return FALSE;
    w->text = platform::WideView(text);
    // WS_CAPTION is made of two bits, so both must be set; a window with just a border has one of
    // them and no title to repaint.
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        w->frameDirty = true;
        // The frame is not painted here; the wake lets the window's own thread find the dirty
        // mark.
        w->queue->wake.notify_all();
    }
    return TRUE;
}

LRESULT GetText(HWND window, int capacity, LPWSTR out) {
    if (!out || capacity <= 0) return 0;
    auto lock = Locked();
    Window* w = Find(window);
    if (!w) {
        out[0] = 0;
        return 0;
    }
    // The capacity includes the closing zero: "Hello" with capacity 4 yields "Hel" and the result
    // 3.
    int n = std::min(static_cast<int>(w->text.size()), capacity - 1);
    std::copy_n(w->text.data(), n, out);
    out[n] = 0;
    return n;
}

// WM_MOVE and WM_SIZE come from here, so a procedure that keeps WM_WINDOWPOSCHANGED to itself gets
// neither for that change. The flags only choose which to send; the numbers are the window's
// current ones, read before the first handler runs.
void ReportPosition(HWND window, const WINDOWPOS* wp) {
    if (!wp) return;
    RECT client{};
    POINT origin{};
    {
        auto lock = Locked();
        Window* w = Find(window);
        if (!w) return;
        client = ClientRect(*w);
        origin = ClientOriginOnScreen(*w);
        if (w->parent) {
            POINT p = ClientOriginOnScreen(*w->parent);
            origin = {origin.x - p.x, origin.y - p.y};
        }
    }
    if (!(wp->flags & SWP_NOMOVE)) SendMessageW(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (!(wp->flags & SWP_NOSIZE)) SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

// The colours a control takes when its parent leaves WM_CTLCOLOR* alone.
LRESULT ControlColours(UINT message, HDC dc) {
    int text = COLOR_WINDOWTEXT, back = COLOR_WINDOW;
    switch (message) {
    case WM_CTLCOLORSTATIC:
        text = COLOR_STATICTEXT;
        back = COLOR_STATIC;
        break;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN: back = COLOR_BTNFACE; break;
    case WM_CTLCOLORSCROLLBAR: back = COLOR_SCROLLBAR; break;
    default: break;  // edit and list boxes: window colours
    }
    SetTextColor(dc, GetSysColor(text));
    SetBkColor(dc, GetSysColor(back));
    // The brush has the same colour as the text background set above, so the letters stand on no
    // visible box.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
}

bool FocusWithin(HWND window) {
    HWND focus = GetFocus();
    return focus && (focus == window || IsChild(window, focus));
}

}  // namespace

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // A zero here would make SendCreationMessages abandon the window.
    case WM_NCCREATE: return TRUE;
    case WM_NCHITTEST: return HitTest(window, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_ERASEBKGND: return EraseBackground(window, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Even with nothing to draw, the pair marks the area as painted; otherwise WM_PAINT would
        // keep coming.
        if (BeginPaint(window, &ps)) EndPaint(window, &ps);
        return 0;
    }
    case WM_NCPAINT: {
        // The shared pointer keeps the window alive while the frame is painted without this lock.
        auto w = [&] {
            auto lock = Locked();
            return FindShared(window);
        }();
        if (w) PaintFrameIfDirty(w);
        return 0;
    }
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_SETTEXT: return SetText(window, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT: return GetText(window, static_cast<int>(wParam), reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH: {
        auto lock = Locked();
        Window* w = Find(window);
        // The closing zero is not counted, so a buffer for WM_GETTEXT needs one more character.
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_WINDOWPOSCHANGED: ReportPosition(window, reinterpret_cast<const WINDOWPOS*>(lParam)); return 0;
    case WM_ACTIVATE:
        // Focus that is already on the window or one of its children stays there; taking it would
        // move the user out of the control in use.
        if (LOWORD(wParam) != WA_INACTIVE && !FocusWithin(window)) SetFocus(window);
        return 0;
    case WM_CANCELMODE:
        // Another window's capture is left alone.
        if (GetCapture() == window) ReleaseCapture();
        return 0;
    case WM_MOUSEACTIVATE: return 1;  // activate
    case WM_NCLBUTTONDOWN:
        // Only taps on a scroll bar do something here; other frame parts are ignored.
        if (wParam == HTVSCROLL || wParam == HTHSCROLL)
            TapScrollBar(window, static_cast<int>(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return ControlColours(message, reinterpret_cast<HDC>(wParam));
    case WM_QUERYENDSESSION: return TRUE;
    default: return 0;
    }
}
