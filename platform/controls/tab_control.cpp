// Tab controls: a row of tabs, along the top or, with TCS_BOTTOM, along the
// bottom as the device's settings screens have them. A tap on a tab asks
// the parent (TCN_SELCHANGING, which may refuse with TRUE), selects it and
// tells the parent TCN_SELCHANGE. Tabs wider than the control together
// scroll: two arrow buttons at the strip's right end move them by one tab,
// and a chosen tab is always scrolled into view.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/control_look.h"
#include "platform/controls/control_state.h"
#include "platform/controls/controls.h"

namespace platform::controls {

namespace {

// Keeps a list of labelled tabs, draws them as a strip and lets taps or messages choose one.
// TabControlProc passes each message with the window's TabControl to Handle. Painting, hit testing
// and scrolling all take their rectangles from Layout, so what is drawn and what can be tapped
// agree, provided the DC has the control's font selected; outside Paint, FontDc sees to that. A
// tap goes to the scroll arrows first and then to Select, which asks the parent, changes the
// selection and reports it.
struct Tab {
    std::u16string text;
    LPARAM param = 0;
};

struct TabControl {
    HFONT font = nullptr;
    std::vector<Tab> tabs;
    // -1 when there are no tabs, otherwise a valid index; inserting the first tab selects it.
    int selection = -1;
    int first = 0;  // the leftmost tab shown when they scroll
};

bool Bottom(HWND w) { return StyleOf(w) & TCS_BOTTOM; }

int StripHeight(HDC dc) { return look::LineHeight(dc) + 6 * look::Scale(); }

// The tabs' rectangles, left to right, shifted by the tabs scrolled away.
std::vector<RECT> Layout(HWND w, HDC dc, const TabControl& t) {
    RECT client;
    GetClientRect(w, &client);
    const int s = look::Scale();
    const int h = StripHeight(dc);
    const int top = Bottom(w) ? client.bottom - h : 0;
    std::vector<RECT> rects;
    // Each tab is as wide as its text plus 10 units. At scale 1, texts of 30 and 50 give 0 to 40
    // and 40 to 100.
    int x = 0;
    for (const Tab& tab : t.tabs) {
        const int width = look::Measure(dc, tab.text).cx + 10 * s;
        rects.push_back({x, top, x + width, top + h});
        x += width;
    }
    // When all tabs fit, t.first is ignored and nothing is shifted.
    if (x <= client.right || rects.empty()) return rects;
    // The clamp covers a t.first left too large by deletions. With tabs at 0 to 40 and 40 to 100
    // and first = 1, the shift is 40 and tab 0 lies at -40 to 0, out of sight.
    const int shift = rects[static_cast<std::size_t>(std::clamp(t.first, 0, static_cast<int>(rects.size()) - 1))].left;
    for (RECT& r : rects) OffsetRect(&r, -shift, 0);
    return rects;
}

// The scroll arrows (left, right) when the tabs do not fit; empty otherwise.
struct Arrows {
    RECT left{}, right{};
    bool shown = false;
};

Arrows ArrowsOf(HWND w, HDC dc, const TabControl& t) {
    RECT client;
    GetClientRect(w, &client);
    // Must add up the same widths as Layout, or arrows would appear when the tabs still fit, or be
    // missing when they don't.
    int total = 0;
    for (const Tab& tab : t.tabs) total += look::Measure(dc, tab.text).cx + 10 * look::Scale();
    Arrows a;
    if (total <= client.right) return a;
    const int h = StripHeight(dc);
    const int top = Bottom(w) ? client.bottom - h : 0;
    a.shown = true;
    // Two squares as wide as the strip is high: in a client 240 wide with a strip of 20, left
    // takes 200 to 220 and right 220 to 240, so tabs are seen up to 200.
    a.right = {client.right - h, top, client.right, top + h};
    a.left = {client.right - 2 * h, top, client.right - h, top + h};
    return a;
}

// The right edge up to which tabs are seen.
int VisibleRight(HWND w, HDC dc, const TabControl& t) {
    const Arrows a = ArrowsOf(w, dc, t);
    if (a.shown) return a.left.left;
    RECT client;
    GetClientRect(w, &client);
    return client.right;
}

// Scrolls so that tab index is wholly seen.
void ScrollIntoView(HWND w, HDC dc, TabControl& t, int index) {
    if (index < 0 || index >= static_cast<int>(t.tabs.size())) return;
    // Everything fits, so any earlier scrolling is dropped.
    if (!ArrowsOf(w, dc, t).shown) {
        t.first = 0;
        return;
    }
    // A tab scrolled off to the left becomes the leftmost. Otherwise the loop moves on one tab at
    // a time: with four tabs of 100 and a visible width of 200, index 2 ends at 300, then at 200
    // once first is 1. It stops at first == index, so a tab wider than the visible part can't loop
    // forever.
    if (index < t.first) t.first = index;
    while (t.first < index && Layout(w, dc, t)[static_cast<std::size_t>(index)].right > VisibleRight(w, dc, t))
        ++t.first;
}

// A DC for measuring outside WM_PAINT, with the same font that Paint uses. The old font is put
// back before release, and copying is disabled because two owners would release the DC twice.
struct FontDc {
    HDC dc;
    HGDIOBJ old;
    FontDc(HWND w, const TabControl& t) : dc(GetDC(w)) { old = SelectObject(dc, t.font ? t.font : look::DialogFont()); }
    ~FontDc() {
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;
};

void Paint(HWND w, TabControl& t) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    HGDIOBJ oldFont = SelectObject(dc, t.font ? t.font : look::DialogFont());
    RECT client;
    GetClientRect(w, &client);
    const int s = look::Scale();
    const int h = StripHeight(dc);
    const bool bottom = Bottom(w);
    look::Fill(dc, client, look::kFace);
    RECT strip = bottom ? RECT{0, client.bottom - h, client.right, client.bottom} : RECT{0, 0, client.right, h};
    look::Fill(dc, strip, look::kLightGrey);
    // The line between the page and the tabs; the chosen tab opens it.
    const int edge = bottom ? strip.top : strip.bottom - s;
    look::Fill(dc, {0, edge, client.right, edge + s}, look::kInk);
    const auto rects = Layout(w, dc, t);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        const bool chosen = static_cast<int>(i) == t.selection;
        // Tabs not chosen are two units shorter on the side away from the page, which makes the
        // chosen one stand out.
        RECT face = r;
        if (!chosen) {
            if (bottom) face.bottom -= 2 * s;
            else face.top += 2 * s;
        }
        look::Fill(dc, face, chosen ? look::kFace : look::kLightGrey);
        look::Fill(dc, {face.left, face.top, face.left + s, face.bottom}, look::kInk);
        look::Fill(dc, {face.right - s, face.top, face.right, face.bottom}, look::kInk);
        if (bottom) look::Fill(dc, {face.left, face.bottom - s, face.right, face.bottom}, look::kInk);
        else look::Fill(dc, {face.left, face.top, face.right, face.top + s}, look::kInk);
        // Paints over the edge line between the tab's side borders, joining the chosen tab to the
        // page.
        if (chosen) look::Fill(dc, {face.left + s, edge, face.right - s, edge + s}, look::kFace);
        look::Text(dc, t.tabs[i].text, face, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                   IsWindowEnabled(w) ? look::kInk : look::kGrey);
    }
    // Drawn after the tabs, since a tab may run on underneath the arrows.
    const Arrows arrows = ArrowsOf(w, dc, t);
    if (arrows.shown) {
        // The last tab is fully visible, so the right arrow is greyed. TapArrows uses the same
        // comparison to stop scrolling.
        const bool atEnd = rects.back().right <= arrows.left.left;
        for (const RECT* r : {&arrows.left, &arrows.right}) {
            look::Fill(dc, *r, look::kLightGrey);
            look::Frame(dc, *r, look::kInk, s);
        }
        look::SideArrow(dc, arrows.left, t.first > 0 ? look::kInk : look::kGrey, true);
        look::SideArrow(dc, arrows.right, atEnd ? look::kGrey : look::kInk, false);
    }
    SelectObject(dc, oldFont);
    EndPaint(w, &ps);
}

// Selection by tap. The parent can refuse before anything changes; tapping the chosen tab again
// sends no selection notifications.
void Select(HWND w, TabControl& t, int index) {
    if (index == t.selection) return;
    if (NotifyParent(w, TCN_SELCHANGING)) return;
    t.selection = index;
    {
        // Scoped so that the DC is released before the parent is notified.
        FontDc m(w, t);
        ScrollIntoView(w, m.dc, t, index);
    }
    InvalidateRect(w, nullptr, FALSE);
    // Sent last, so that a parent asking TCM_GETCURSEL in its handler gets the new index.
    NotifyParent(w, TCN_SELCHANGE);
}

// A tap on an arrow scrolls by one tab; true when the tap was on one.
bool TapArrows(HWND w, HDC dc, TabControl& t, POINT p) {
    // A tap on a greyed arrow scrolls nothing but still returns true, so it never selects a tab
    // lying beneath the arrow.
    const Arrows a = ArrowsOf(w, dc, t);
    if (!a.shown) return false;
    if (PtInRect(&a.left, p)) {
        if (t.first > 0) --t.first;
    } else if (PtInRect(&a.right, p)) {
        if (Layout(w, dc, t).back().right > a.left.left) ++t.first;
    } else {
        return false;
    }
    InvalidateRect(w, nullptr, FALSE);
    return true;
}

// Reads or writes one tab, touching just the fields named in the mask. An index out of range or a
// null item gives FALSE.
LRESULT ItemInfo(TabControl& t, WPARAM index, TCITEMW* item, bool set) {
    if (!item || index >= t.tabs.size()) return FALSE;
    Tab& tab = t.tabs[index];
    if (set) {
        if ((item->mask & TCIF_TEXT) && item->pszText) tab.text = item->pszText;
        if (item->mask & TCIF_PARAM) tab.param = item->lParam;
        return TRUE;
    }
    if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        // Leaves room for the terminator: a buffer of 64 receives at most 63 characters, and
        // longer labels are cut.
        const std::size_t n = std::min(tab.text.size(), static_cast<std::size_t>(item->cchTextMax) - 1);
        std::copy_n(tab.text.data(), n, item->pszText);
        item->pszText[n] = 0;
    }
    if (item->mask & TCIF_PARAM) item->lParam = tab.param;
    return TRUE;
}

LRESULT Handle(HWND w, TabControl& t, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: Paint(w, t); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        t.font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(t.font);
    case WM_STYLECHANGED:
    case WM_ENABLE: InvalidateRect(w, nullptr, FALSE); return 0;
    case WM_SIZE: {
        FontDc m(w, t);
        // A new width can push the chosen tab out of view or make scrolling unnecessary.
        ScrollIntoView(w, m.dc, t, t.selection);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        FontDc m(w, t);
        const POINT p = PenPoint(lParam);
        if (TapArrows(w, m.dc, t, p)) return 0;
        const auto rects = Layout(w, m.dc, t);
        const int seen = VisibleRight(w, m.dc, t);
        for (std::size_t i = 0; i < rects.size(); ++i)
            if (p.x < seen && PtInRect(&rects[i], p)) {
                // Sent for a tap on any tab, even the chosen one, and before the parent is asked
                // about a change.
                NotifyParent(w, NM_CLICK);
                Select(w, t, static_cast<int>(i));
                break;
            }
        return 0;
    }
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(t.tabs.size());
    case TCM_INSERTITEMW: {
        const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
        if (!item) return -1;
        // An index past the end appends, and the position actually used is returned.
        const std::size_t at = std::min<std::size_t>(wParam, t.tabs.size());
        Tab tab;
        if ((item->mask & TCIF_TEXT) && item->pszText) tab.text = item->pszText;
        if (item->mask & TCIF_PARAM) tab.param = item->lParam;
        t.tabs.insert(t.tabs.begin() + static_cast<std::ptrdiff_t>(at), tab);
        // Keeps the same tab chosen when one is inserted at or before it: with selection 1, an
        // insert at 0 makes it 2. The parent isn't notified.
        if (t.selection < 0) t.selection = 0;
        else if (static_cast<std::size_t>(t.selection) >= at && t.tabs.size() > 1) ++t.selection;
        InvalidateRect(w, nullptr, FALSE);
        return static_cast<LRESULT>(at);
    }
    case TCM_GETITEMW: return ItemInfo(t, wParam, reinterpret_cast<TCITEMW*>(lParam), false);
    case TCM_SETITEMW:
        InvalidateRect(w, nullptr, FALSE);
        return ItemInfo(t, wParam, reinterpret_cast<TCITEMW*>(lParam), true);
    case TCM_DELETEITEM:
        if (wParam >= t.tabs.size()) return FALSE;
        t.tabs.erase(t.tabs.begin() + static_cast<std::ptrdiff_t>(wParam));
        // Deleting the last tab while it is chosen moves the selection to the new last one, or to
        // -1 when none remain.
        if (t.selection >= static_cast<int>(t.tabs.size())) t.selection = static_cast<int>(t.tabs.size()) - 1;
        InvalidateRect(w, nullptr, FALSE);
        return TRUE;
    case TCM_DELETEALLITEMS:
        t.tabs.clear();
        t.selection = -1;
        InvalidateRect(w, nullptr, FALSE);
        return TRUE;
    case TCM_GETCURSEL: return t.selection;
    // Selection by message sends neither TCN_SELCHANGING nor TCN_SELCHANGE, so a parent may use it
    // while handling a tab change. It returns the previous index, or -1 for one out of range.
    case TCM_SETCURSEL: {
        if (wParam >= t.tabs.size()) return -1;
        const int old = t.selection;
        t.selection = static_cast<int>(wParam);
        FontDc m(w, t);
        ScrollIntoView(w, m.dc, t, t.selection);
        InvalidateRect(w, nullptr, FALSE);
        return old;
    }
    case TCM_GETITEMRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        FontDc m(w, t);
        // These are scrolled positions, so a tab left of the view has negative coordinates.
        const auto rects = Layout(w, m.dc, t);
        if (!out || wParam >= rects.size()) return FALSE;
        *out = rects[wParam];
        return TRUE;
    }
    case TCM_ADJUSTRECT: {
        // FALSE: the page area of a control with that window rectangle.
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return 0;
        FontDc m(w, t);
        // Nonzero wParam goes the other way, from page area to window rectangle. With a strip of
        // 20 at the bottom, a bottom edge of 200 becomes 180 for FALSE and 220 for TRUE; with tabs
        // on top the top edge moves instead.
        const int h = StripHeight(m.dc);
        if (Bottom(w)) r->bottom += wParam ? h : -h;
        else r->top += wParam ? -h : h;
        return 0;
    }
    default: return DefWindowProcW(w, message, wParam, lParam);
    }
}

}  // namespace

LRESULT TabControlProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return WithState<TabControl>(w, message, wParam, lParam, Handle);
}

}  // namespace platform::controls
