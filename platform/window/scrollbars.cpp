// The scroll bars that the window manager draws in the frame of windows with
// WS_VSCROLL or WS_HSCROLL: an arrow box at each end, the track, the thumb.
#include <algorithm>

#include "platform/base/lasterror.h"
#include "platform/window/window_state.h"

namespace platform::wm {

namespace {

constexpr std::uint32_t kTrack = 0x00E8E8E8;
constexpr std::uint32_t kFace = 0x00C0C0C0;
constexpr std::uint32_t kLine = 0x00000000;

// A bar laid out along its length, in client coordinates.
struct Layout {
    RECT bar{};
    bool vertical = true;
    // Pixels from the start of the bar, so thumbStart already includes the first arrow box.
    int length = 0, arrow = 0, thumbStart = 0, thumbLength = 0;  // along the bar
    // When false, the thumb fields stay 0 and must not be used for drawing or hit tests.
    bool canScroll = false;
};

// Ranges may span every int: the arithmetic is done in 64 bits.
int MaxPos(const ScrollState& s) {
    // The last position at which a full page still fits: min 0, max 99 and page 10 give 90.
    // Without a page it is max itself.
    return s.page > 0 ? static_cast<int>(std::max<long long>(s.min, static_cast<long long>(s.max) - s.page + 1)) : s.max;
}

// Drawing and hit testing both use this layout, so they agree on where the parts are. Example with
// a bar 200 long and 16 wide: arrows 16, track 168; for range 0 to 99 and page 10 the thumb is 168
// * 10 / 100 = 16 long, and position 45 of 90 starts it at 16 + 152 * 45 / 90 = 92.
Layout LayOut(const Window& w, int bar) {
    Layout l;
    RECT client = ClientRect(w);
    l.vertical = bar == SB_VERT;
    int width = GetSystemMetrics(l.vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
    // The bar lies just outside the client area, starting at its right or bottom edge.
    l.bar = l.vertical ? RECT{client.right, 0, client.right + width, client.bottom}
                       : RECT{0, client.bottom, client.right, client.bottom + width};
    l.length = l.vertical ? client.bottom : client.right;
    // On a short bar the two arrows share the length: 20 long and 16 wide gives two arrows of 10
    // and no track.
    l.arrow = std::min(width, l.length / 2);
    const ScrollState& s = w.scroll[bar];
    int track = l.length - 2 * l.arrow;
    // This also guarantees a span above zero for the division that places the thumb.
    l.canScroll = MaxPos(s) > s.min && track > 0;
    if (!l.canScroll) return l;
    long range = static_cast<long>(s.max) - s.min + 1;
    l.thumbLength = s.page > 0 ? static_cast<int>(std::clamp<long>(track * static_cast<long>(s.page) / range, width / 2, track))
                               : std::min(width, track);
    long long span = static_cast<long long>(MaxPos(s)) - s.min;
    // At the last position the thumb ends exactly where the far arrow begins.
    long long at = static_cast<long long>(std::clamp(s.pos, s.min, MaxPos(s))) - s.min;
    l.thumbStart = l.arrow + static_cast<int>(static_cast<long long>(track - l.thumbLength) * at / span);
    return l;
}

// Turns a stretch along the bar into a rectangle over its full thickness, so that callers need not
// care about the direction.
RECT Along(const Layout& l, int from, int to) {
    return l.vertical ? RECT{l.bar.left, l.bar.top + from, l.bar.right, l.bar.top + to}
                      : RECT{l.bar.left + from, l.bar.top, l.bar.left + to, l.bar.bottom};
}

// Paints only where r meets the clip list, and limits each piece to the surface so that no row or
// pixel outside it is written.
void Fill(Surface& s, RECT r, std::uint32_t colour, const std::vector<RECT>& clip) {
    for (const RECT& c : Intersect(clip, r))
        for (LONG y = std::max<LONG>(c.top, 0); y < std::min<LONG>(c.bottom, s.height); ++y)
            for (LONG x = std::max<LONG>(c.left, 0); x < std::min<LONG>(c.right, s.width); ++x) s.Row(y)[x] = colour;
}

// The face is painted over the line colour one pixel further in, which leaves a border one pixel
// wide.
void Box(Surface& s, RECT r, const std::vector<RECT>& clip) {
    Fill(s, r, kLine, clip);
    Fill(s, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kFace, clip);
}

// A small solid triangle pointing away from the track's middle.
void Arrow(Surface& s, RECT box, bool vertical, bool towardsStart, const std::vector<RECT>& clip) {
    int size = std::max<int>(2, (std::min(box.right - box.left, box.bottom - box.top)) / 4);
    int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    for (int i = 0; i < size; ++i) {
        int row = towardsStart ? i : size - 1 - i;  // the point first
        RECT line = vertical ? RECT{cx - row, cy - size / 2 + i, cx + row + 1, cy - size / 2 + i + 1}
                             : RECT{cx - size / 2 + i, cy - row, cx - size / 2 + i + 1, cy + row + 1};
        Fill(s, line, kLine, clip);
    }
}

}  // namespace

// The caller holds the lock. The track goes first because the arrow boxes and the thumb are
// painted over it; a bar that cannot scroll keeps its arrows but shows no thumb.
void DrawScrollBarsLocked(Window& w, Surface& surface, const std::vector<RECT>& clip) {
    POINT o = ClientOriginOnSurface(w);
    auto onSurface = [&](RECT r) { return RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y}; };
    for (int bar : {SB_VERT, SB_HORZ}) {
        if (!(w.style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
        Layout l = LayOut(w, bar);
        Fill(surface, onSurface(l.bar), kTrack, clip);
        RECT first = onSurface(Along(l, 0, l.arrow)), last = onSurface(Along(l, l.length - l.arrow, l.length));
        Box(surface, first, clip);
        Box(surface, last, clip);
        Arrow(surface, first, l.vertical, true, clip);
        Arrow(surface, last, l.vertical, false, clip);
        if (l.canScroll) Box(surface, onSurface(Along(l, l.thumbStart, l.thumbStart + l.thumbLength)), clip);
    }
}

// Takes a screen point and checks it only along the bar, so the caller must already know that it
// lies on the bar crosswise. The result is -1 beyond the ends, on the thumb, or on the track of a
// bar that cannot scroll. The line and page codes serve both directions.
int ScrollPartLocked(const Window& w, int bar, POINT p) {
    Layout l = LayOut(w, bar);
    POINT o = ClientOriginOnScreen(w);
    int at = l.vertical ? p.y - o.y - l.bar.top : p.x - o.x - l.bar.left;
    if (at < 0 || at >= l.length) return -1;
    if (at < l.arrow) return SB_LINEUP;
    if (at >= l.length - l.arrow) return SB_LINEDOWN;
    if (!l.canScroll) return -1;
    if (at < l.thumbStart) return SB_PAGEUP;
    if (at >= l.thumbStart + l.thumbLength) return SB_PAGEDOWN;
    return -1;
}

}  // namespace platform::wm

using namespace platform::wm;

namespace {

// The window's bar for an SB_HORZ or SB_VERT request, or null.
Window* BarOwner(HWND window, int bar) {
    Window* w = Find(window);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // The bar value indexes the window's scroll states, so SB_BOTH or anything else must be
    // refused here.
    if (bar != SB_HORZ && bar != SB_VERT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return w;
}

// Waking the owner's queue makes a waiting loop look again for something to paint.
void Redraw(Window& w) {
    w.frameDirty = true;
    w.queue->wake.notify_all();
}

}  // namespace

// Range, page and position are applied in this order because each is limited by the ones before.
// With range 0 to 99 and page 10, position 95 is stored and returned as 90.
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) {
    auto lock = Locked();
    Window* w = BarOwner(window, bar);
    if (!w || !info) return 0;
    ScrollState& s = w->scroll[bar];
    if (info->fMask & SIF_RANGE) {
        s.min = info->nMin;
        // A maximum below the minimum collapses the range to the single value min.
        s.max = std::max(info->nMin, info->nMax);
    }
    // A page cannot exceed the number of positions: 500 on range 0 to 99 becomes 100, which leaves
    // min as the only position.
    if (info->fMask & SIF_PAGE)
        s.page = static_cast<UINT>(std::min<long long>(info->nPage, static_cast<long long>(s.max) - s.min + 1));
    if (info->fMask & SIF_POS) s.pos = info->nPos;
    // Runs even without SIF_POS, because a smaller range or a larger page can push the old
    // position out of bounds.
    s.pos = std::clamp(s.pos, s.min, std::max(s.min, MaxPos(s)));
    if (redraw) Redraw(*w);
    return s.pos;
}

// Only the fields named in fMask are written; the others keep what the caller had in them.
BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
    auto lock = Locked();
    Window* w = BarOwner(window, bar);
    if (!w || !info) return FALSE;
    const ScrollState& s = w->scroll[bar];
    if (info->fMask & SIF_RANGE) info->nMin = s.min, info->nMax = s.max;
    if (info->fMask & SIF_PAGE) info->nPage = s.page;
    if (info->fMask & SIF_POS) info->nPos = s.pos;
    // No separate drag position is kept, so the tracking position is the current one.
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.pos;
    return TRUE;
}

// The old position must be read before the new one is set. Reading and setting lock separately, so
// another thread can get in between.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
    int old = GetScrollPos(window, bar);
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, position, 0};
    SetScrollInfo(window, bar, &info, redraw);
    return old;
}

// A result of 0 can be a real position or a failure.
int GetScrollPos(HWND window, int bar) {
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
    SCROLLINFO info{sizeof info, SIF_RANGE, minimum, maximum, 0, 0, 0};
    // SetScrollInfo returns a position, where 0 may be success, so failure is told by the last
    // error; it is cleared first so that an older error does not count.
    SetLastError(0);
    SetScrollInfo(window, bar, &info, redraw);
    return GetLastError() == 0 ? TRUE : FALSE;
}

BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
    SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(window, bar, &info)) return FALSE;
    if (minimum) *minimum = info.nMin;
    if (maximum) *maximum = info.nMax;
    return TRUE;
}

// The style changes under the lock, which is released before the calls below, since those can run
// window procedures. If the bits are already as asked, nothing is sent.
BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
    DWORD bits = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : bar == SB_BOTH ? WS_VSCROLL | WS_HSCROLL : 0;
    RECT client;
    {
        auto lock = Locked();
        Window* w = Find(window);
        if (!w || !bits) {
            SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        DWORD style = show ? (w->style | bits) : (w->style & ~bits);
        if (style == w->style) return TRUE;
        w->style = style;
        // Measured after the style change, so that WM_SIZE carries the new client size.
        client = ClientRect(*w);
    }
    // The client area changed size.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    return TRUE;
}
