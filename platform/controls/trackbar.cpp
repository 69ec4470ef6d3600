// Trackbars: a thumb on a channel, horizontal or vertical (TBS_VERT, the
// smallest value at the top). Positions are held within the range. The pen
// drags the thumb, which follows to the nearest position, and the parent
// hears WM_HSCROLL / WM_VSCROLL with TB_THUMBTRACK on the way,
// TB_THUMBPOSITION where it was let go and TB_ENDTRACK; a tap beside the
// thumb moves it a page towards the pen.
#include <algorithm>

#include "platform/controls/control_look.h"
#include "platform/controls/control_state.h"
#include "platform/controls/controls.h"

namespace platform::controls {

namespace {

// pos is kept between min and the larger of min and max, so a range turned upside down pins it at
// min. Every change of pos or of an end must keep to this, since the drawing and hit testing rely
// on it.
struct Trackbar {
    int min = 0;
    int max = 100;
    int pos = 0;
    int page = 0;  // 0: a fifth of the range
    int line = 1;
    bool dragging = false;
    bool focused = false;
};

bool Vertical(HWND w) { return StyleOf(w) & TBS_VERT; }

// Pixel measures taken afresh from the client area on each use, so a resized window needs no
// update here.
struct Geometry {
    RECT client;
    int thumbLength;  // along the channel
    int start, span;  // where the thumb's centre can be
};

Geometry Measure(HWND w) {
    Geometry g{};
    GetClientRect(w, &g.client);
    const int s = look::Scale();
    const int along = Vertical(w) ? g.client.bottom : g.client.right;
    const int across = Vertical(w) ? g.client.right : g.client.bottom;
    // The thumb's length follows the window's thickness within limits. At scale 1 a 200 by 24
    // horizontal bar gets length 11, start 6 and span 188, so the centre runs from 6 to 194 and
    // the thumb stays inside the window at both ends.
    g.thumbLength = std::clamp(across / 2, 5 * s, 11 * s);
    g.start = g.thumbLength / 2 + s;
    // At least 1 even in a window too short for the thumb, because PositionAt divides by it.
    g.span = std::max(1, along - 2 * g.start);
    return g;
}

// Where the thumb's centre lies for t.pos. An empty range puts it at the start, which also avoids
// a division by zero. With range 0 to 100, start 6 and span 188, position 50 lands on 100.
int Offset(const Trackbar& t, const Geometry& g) {
    if (t.max <= t.min) return g.start;
    return g.start + static_cast<int>(static_cast<long long>(t.pos - t.min) * g.span / (t.max - t.min));
}

// The inverse of Offset: turns a pen point into the nearest position, and a point beyond either
// end into that end.
int PositionAt(HWND w, const Trackbar& t, POINT p) {
    const Geometry g = Measure(w);
    const int along = (Vertical(w) ? p.y : p.x) - g.start;
    if (t.max <= t.min) return t.min;
    const long long range = t.max - t.min;
    // Adding half the divisor rounds to the nearest position instead of down. With range 100 and
    // span 188, a pen 95 pixels along gives 19188 / 376, which is 51.
    const long long v = (static_cast<long long>(along) * range * 2 + g.span) / (2LL * g.span);
    return static_cast<int>(std::clamp<long long>(t.min + v, t.min, t.max));
}

// The thumb's full box, used for hit testing. Paint draws it narrower across the channel, so the
// pen may land slightly beside the drawn thumb and still take hold.
RECT ThumbRect(HWND w, const Trackbar& t) {
    const Geometry g = Measure(w);
    const int c = Offset(t, g);
    const int s = look::Scale();
    if (Vertical(w)) return {s, c - g.thumbLength / 2, g.client.right - s, c - g.thumbLength / 2 + g.thumbLength};
    return {c - g.thumbLength / 2, s, c - g.thumbLength / 2 + g.thumbLength, g.client.bottom - s};
}

// The lower bound of 1 keeps paging alive on short ranges: 0 to 3 would otherwise give a page of
// 0.
int PageSize(const Trackbar& t) { return t.page > 0 ? t.page : std::max(1, (t.max - t.min) / 5); }

// The parent's handler runs before this returns, so callers bring the state up to date first. pos
// has only the 16 bits of the high word; TBM_GETPOS returns it whole.
void Tell(HWND w, int code, int pos) {
    HWND parent = GetParent(w);
    if (!parent) return;
    SendMessageW(parent, Vertical(w) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(w));
}

// Returns whether the position changed, so that callers can keep quiet when it did not. It never
// tells the parent itself, which leaves TBM_SETPOS silent.
bool MoveTo(HWND w, Trackbar& t, int pos) {
    // The upper bound is never below min, as std::clamp requires.
    pos = std::clamp(pos, t.min, std::max(t.min, t.max));
    if (pos == t.pos) return false;
    t.pos = pos;
    InvalidateRect(w, nullptr, FALSE);
    return true;
}

void Paint(HWND w, Trackbar& t) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    const Geometry g = Measure(w);
    const int s = look::Scale();
    const bool enabled = IsWindowEnabled(w);
    HBRUSH background = look::ParentColours(w, dc, WM_CTLCOLORSTATIC);
    // WM_ERASEBKGND claims the erasing without doing it, so the whole client area must be filled
    // here.
    FillRect(dc, &g.client, background);
    const COLORREF line = enabled ? look::kInk : look::kGrey;
    // The channel: a thin sunken groove along the middle.
    const int mid = (Vertical(w) ? g.client.right : g.client.bottom) / 2;
    RECT channel = Vertical(w) ? RECT{mid - 2 * s, g.start, mid + 2 * s, g.start + g.span}
                               : RECT{g.start, mid - 2 * s, g.start + g.span, mid + 2 * s};
    look::Fill(dc, channel, look::kLightGrey);
    look::Frame(dc, channel, look::kGrey, s);
    const DWORD style = StyleOf(w);
    // One tick for each position, up to a difference of 100: a range of 0 to 100 draws 101 ticks,
    // 0 to 101 draws none.
    if ((style & TBS_AUTOTICKS) && !(style & TBS_NOTICKS) && t.max > t.min && t.max - t.min <= 100) {
        for (int v = t.min; v <= t.max; ++v) {
            // A copy with another position lets Offset place the tick exactly where the thumb's
            // centre would stand.
            Trackbar at = t;
            at.pos = v;
            const int c = Offset(at, g);
            if (Vertical(w)) look::Fill(dc, {g.client.right - 3 * s, c, g.client.right - s, c + s}, line);
            else look::Fill(dc, {c, g.client.bottom - 3 * s, c + s, g.client.bottom - s}, line);
        }
    }
    RECT thumb = ThumbRect(w, t);
    // The thumb stands out of the channel but leaves room for the ticks.
    if (Vertical(w)) InflateRect(&thumb, -3 * s, 0);
    else InflateRect(&thumb, 0, -3 * s);
    look::Fill(dc, thumb, t.dragging ? look::kHighlight : enabled ? look::kFace : look::kLightGrey);
    look::Frame(dc, thumb, line, s);
    if (t.focused) look::FocusFrame(dc, g.client);
    EndPaint(w, &ps);
}

LRESULT Handle(HWND w, Trackbar& t, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: Paint(w, t); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: {
        SetFocus(w);
        const POINT p = PenPoint(lParam);
        RECT thumb = ThumbRect(w, t);
        if (PtInRect(&thumb, p)) {
            t.dragging = true;
            // Capture keeps the moves and the release coming here when the pen slides off the
            // window.
            SetCapture(w);
            InvalidateRect(w, nullptr, FALSE);
            return 0;
        }
        const int toward = PositionAt(w, t, p);
        const bool up = toward < t.pos;
        // A page never passes the pen. From 50 with a page of 20, a tap at 80 moves to 70, and a
        // tap at 60 stops at 60.
        MoveTo(w, t, up ? std::max(toward, t.pos - PageSize(t)) : std::min(toward, t.pos + PageSize(t)));
        Tell(w, up ? TB_PAGEUP : TB_PAGEDOWN, 0);
        Tell(w, TB_ENDTRACK, 0);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (t.dragging && MoveTo(w, t, PositionAt(w, t, PenPoint(lParam)))) Tell(w, TB_THUMBTRACK, t.pos);
        return 0;
    case WM_LBUTTONUP:
        // The release after a tap beside the thumb ends here, as that tap was fully reported when
        // the pen went down.
        if (!t.dragging) return 0;
        MoveTo(w, t, PositionAt(w, t, PenPoint(lParam)));
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED; that handler would
        // otherwise take this for a drag that was broken off.
        t.dragging = false;
        ReleaseCapture();
        InvalidateRect(w, nullptr, FALSE);
        Tell(w, TB_THUMBPOSITION, t.pos);
        Tell(w, TB_ENDTRACK, 0);
        return 0;
    // Another window took the capture: the drag ends and the thumb stays at its last position.
    case WM_CAPTURECHANGED:
        if (t.dragging) {
            t.dragging = false;
            InvalidateRect(w, nullptr, FALSE);
        }
        return 0;
    case WM_KEYDOWN: {
        int pos = t.pos;
        if (wParam == VK_LEFT || wParam == VK_UP) pos -= t.line;
        else if (wParam == VK_RIGHT || wParam == VK_DOWN) pos += t.line;
        else return 0;
        if (MoveTo(w, t, pos)) Tell(w, pos < t.pos ? TB_LINEUP : TB_LINEDOWN, 0);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        t.focused = message == WM_SETFOCUS;
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_ENABLE: InvalidateRect(w, nullptr, FALSE); return 0;
    case TBM_GETPOS: return t.pos;
    case TBM_GETRANGEMIN: return t.min;
    case TBM_GETRANGEMAX: return t.max;
    case TBM_SETPOS:
        MoveTo(w, t, static_cast<int>(lParam));
        return 0;
    case TBM_SETRANGE:
        // The casts to SHORT keep the sign, so an end packed as 0xFFF6 is read as -10.
        t.min = static_cast<SHORT>(LOWORD(lParam));
        t.max = static_cast<SHORT>(HIWORD(lParam));
        t.pos = std::clamp(t.pos, t.min, std::max(t.min, t.max));
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
        (message == TBM_SETRANGEMIN ? t.min : t.max) = static_cast<int>(lParam);
        t.pos = std::clamp(t.pos, t.min, std::max(t.min, t.max));
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    case TBM_SETPAGESIZE: {
        // The page in effect is returned, so an unset one reports a fifth of the range. Setting 0
        // or less goes back to that fifth.
        const int old = PageSize(t);
        t.page = static_cast<int>(lParam);
        return old;
    }
    case TBM_GETPAGESIZE: return PageSize(t);
    case TBM_SETLINESIZE: {
        const int old = t.line;
        t.line = static_cast<int>(lParam);
        return old;
    }
    case TBM_GETLINESIZE: return t.line;
    default: return DefWindowProcW(w, message, wParam, lParam);
    }
}

}  // namespace

LRESULT TrackbarProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return WithState<Trackbar>(w, message, wParam, lParam, Handle);
}

}  // namespace platform::controls
