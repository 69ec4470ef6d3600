// Statics: a text aligned left, centred or right (wrapped at words unless
// SS_LEFTNOWORDWRAP; one line ends in "..." with SS_ENDELLIPSIS), or a
// bitmap (SS_BITMAP, set with STM_SETIMAGE: the control takes its size, or,
// with SS_CENTERIMAGE, keeps its own and centres it). The parent
// chooses the colours through WM_CTLCOLORSTATIC.
#include "platform/controls/control_look.h"
#include "platform/controls/control_state.h"
#include "platform/controls/controls.h"

namespace platform::controls {

namespace {

// Draws a text or bitmap static and answers its messages. StaticProc passes each message with the
// window's Static to Handle, which stores the font and bitmap handles and repaints on change,
// while the text itself stays with the window. Paint lets the parent set up the DC first and then
// draws the text or calls PaintBitmap. Neither handle is deleted here, so whoever set them keeps
// ownership and must keep them alive while the control uses them.
struct Static {
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
};

void PaintBitmap(HWND w, HDC dc, const RECT& r, HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return;
    int x = 0, y = 0;
    if (StyleOf(w) & SS_CENTERIMAGE) {
        // A 40 wide picture in a 100 wide control starts at 30; a 140 wide one starts at -20 and
        // loses 20 on either side.
        x = (r.right - info.bmWidth) / 2;
        y = (r.bottom - info.bmHeight) / 2;
    }
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap is selected out before the DC is deleted, leaving it free for use elsewhere.
    SelectObject(memory, old);
    DeleteDC(memory);
}

// A bitmap static takes its picture's size, as on the device; a centred
// picture keeps the control's size.
void FitToBitmap(HWND w, HBITMAP bitmap) {
    BITMAP info{};
    if ((StyleOf(w) & SS_TYPEMASK) != SS_BITMAP || (StyleOf(w) & SS_CENTERIMAGE)) return;
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return;
    SetWindowPos(w, nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Paint(HWND w, Static& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    RECT r;
    GetClientRect(w, &r);
    // Selected before the parent is asked, so that the parent may replace it while handling
    // WM_CTLCOLORSTATIC; the property sheet does so for its title.
    HGDIOBJ oldFont = SelectObject(dc, s.font ? s.font : look::DialogFont());
    HBRUSH background = look::ParentColours(w, dc, WM_CTLCOLORSTATIC);
    // Read back after the parent's turn, so it is the parent's choice if it made one.
    const COLORREF colour = GetTextColor(dc);
    FillRect(dc, &r, background);
    const DWORD style = StyleOf(w);
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_BITMAP) {
        PaintBitmap(w, dc, r, s.bitmap);
    } else {
        UINT format = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
        format |= type == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK;
        if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
        // For text, SS_CENTERIMAGE means one vertically centred line. SS_LEFT with SS_CENTERIMAGE
        // and SS_ENDELLIPSIS thus becomes DT_LEFT, DT_SINGLELINE, DT_VCENTER and DT_END_ELLIPSIS,
        // while wrapped text gets no ellipsis.
        if ((style & SS_CENTERIMAGE) && type != SS_LEFTNOWORDWRAP) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
        if ((style & SS_ENDELLIPSIS) && (format & DT_SINGLELINE)) format |= DT_END_ELLIPSIS;
        look::Text(dc, look::TextOf(w), r, format, IsWindowEnabled(w) ? colour : look::kGrey);
    }
    SelectObject(dc, oldFont);
    EndPaint(w, &ps);
}

LRESULT Handle(HWND w, Static& s, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: Paint(w, s); return 0;
    // Paint fills the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_SETTEXT:
    case WM_ENABLE: {
        // Default handling comes first, as it stores the new text that the repaint will read.
        LRESULT r = DefWindowProcW(w, message, wParam, lParam);
        InvalidateRect(w, nullptr, FALSE);
        return message == WM_SETTEXT ? r : 0;
    }
    case STM_SETIMAGE: {
        if (wParam != IMAGE_BITMAP) return 0;
        HBITMAP old = s.bitmap;
        s.bitmap = reinterpret_cast<HBITMAP>(lParam);
        FitToBitmap(w, s.bitmap);
        InvalidateRect(w, nullptr, FALSE);
        // The previous bitmap goes back to the caller, who may now delete it.
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(s.bitmap) : 0;
    case WM_LBUTTONUP:
        if (StyleOf(w) & SS_NOTIFY) NotifyCommand(w, STN_CLICKED);
        return 0;
    default: return DefWindowProcW(w, message, wParam, lParam);
    }
}

}  // namespace

LRESULT StaticProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return WithState<Static>(w, message, wParam, lParam, Handle);
}

}  // namespace platform::controls
