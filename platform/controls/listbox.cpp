// List boxes: a column of lines, one of them selected. A tap selects the
// line under the pen (and the pen may slide on to another); with
// LBS_NOTIFY the parent hears LBN_SELCHANGE when the selection changed.
// LBS_SORT keeps the lines in alphabetical order, ignoring case. Lines
// below the box are reached with the scroll bar (WS_VSCROLL).
//
// The list of a combo box is a list box too: a top-level popup that tells
// its combo box what was picked instead of notifying a parent.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/control_look.h"
#include "platform/controls/control_state.h"
#include "platform/controls/controls.h"
#include "platform/controls/list_items.h"

namespace platform::controls {

namespace {

// State of one list box window. selection is -1 or a valid index into items, and top is the first
// line shown; changes to items must keep both in step. selectionAtDown holds the selection from
// before the current press, so that PenUp can tell whether it really changed.
struct ListBox {
    HFONT font = nullptr;
    ListItems items;
    int selection = -1;
    int top = 0;
    bool focused = false;
    bool tracking = false;
    int selectionAtDown = -1;
    HWND combo = nullptr;  // set for the list of a combo box
    bool scrollBar = false;  // made with WS_VSCROLL: the bar comes and goes
};

// The font has to be selected before measuring and the old one put back before the DC is released.
// Paint uses the same sum of text height and padding, and the two must stay equal or the pen would
// hit a different line from the one drawn.
int ItemHeight(HWND w, const ListBox& l) {
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, l.font ? l.font : look::DialogFont());
    const int h = look::LineHeight(dc) + 2 * look::Scale();
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return h;
}

int VisibleCount(HWND w, const ListBox& l) {
    RECT client;
    GetClientRect(w, &client);
    // Only whole lines count: a client height of 100 with lines of 18 gives 5. The minimum of 1
    // keeps paging and scrolling moving in a box lower than one line.
    return std::max(1, static_cast<int>(client.bottom) / ItemHeight(w, l));
}

void UpdateScrollBar(HWND w, ListBox& l) {
    const int count = static_cast<int>(l.items.size());
    const int visible = VisibleCount(w, l);
    // Stops the view from running past the end: 20 lines with 6 visible allow a top from 0 to 14.
    // This happens before the early return, so boxes without a bar are clamped too.
    l.top = std::clamp(l.top, 0, std::max(0, count - visible));
    if (!l.scrollBar) return;
    // The bar shows only while there are lines to scroll to.
    ShowScrollBar(w, SB_VERT, count > visible);
    // The range ends at the last line, not at the last top. With a page of 6 and a range of 0 to
    // 19, the furthest bar position is 19 - 6 + 1 = 14, the same limit as the clamp above.
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, count - 1), static_cast<UINT>(visible), l.top, 0};
    SetScrollInfo(w, SB_VERT, &si, TRUE);
}

// Follows a change to the lines, selection or top. The background need not be erased, as Paint
// fills the whole client area.
void Changed(HWND w, ListBox& l) {
    UpdateScrollBar(w, l);
    InvalidateRect(w, nullptr, FALSE);
}

// Scrolls by the least amount that brings the selection into view: with top 0 and 5 lines visible,
// selection 7 gives top 3. It changes only top, so callers follow it with Changed to clamp, update
// the bar and repaint.
void ShowSelection(HWND w, ListBox& l) {
    if (l.selection < 0) return;
    const int visible = VisibleCount(w, l);
    if (l.selection < l.top) l.top = l.selection;
    if (l.selection >= l.top + visible) l.top = l.selection - visible + 1;
}

void Paint(HWND w, ListBox& l) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    RECT client;
    GetClientRect(w, &client);
    HGDIOBJ oldFont = SelectObject(dc, l.font ? l.font : look::DialogFont());
    // Must come before the text colour is read below, because the parent may set that colour in
    // the DC while answering the message. The list of a combo box has no parent to ask and uses
    // the window colour.
    HBRUSH background = l.combo ? GetSysColorBrush(COLOR_WINDOW) : look::ParentColours(w, dc, WM_CTLCOLORLISTBOX);
    const COLORREF ink = IsWindowEnabled(w) ? (l.combo ? look::kInk : GetTextColor(dc)) : look::kGrey;
    FillRect(dc, &client, background);
    const int s = look::Scale();
    const int h = look::LineHeight(dc) + 2 * s;
    // Runs until y passes the bottom edge, so a line that fits only in part is still drawn, though
    // VisibleCount leaves it out.
    for (int i = l.top, y = 0; i < static_cast<int>(l.items.size()) && y < client.bottom; ++i, y += h) {
        RECT r{0, y, client.right, y + h};
        const bool selected = i == l.selection;
        if (selected) look::Fill(dc, r, IsWindowEnabled(w) ? look::kHighlight : look::kLightGrey);
        look::Text(dc, l.items[i].text, {r.left + 2 * s, r.top, r.right - s, r.bottom},
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS,
                   selected && IsWindowEnabled(w) ? look::kHighlightText : ink);
        if (selected && l.focused) look::FocusFrame(dc, r);
    }
    SelectObject(dc, oldFont);
    EndPaint(w, &ps);
}

int IndexAt(HWND w, const ListBox& l, POINT p) {
    const int count = static_cast<int>(l.items.size());
    if (count == 0) return -1;
    const int i = l.top + static_cast<int>(p.y) / ItemHeight(w, l);
    // A point below the last line picks the last line, so -1 comes only from an empty list.
    return std::clamp(i, 0, count - 1);
}

void PenAt(HWND w, ListBox& l, POINT p) {
    const int i = IndexAt(w, l, p);
    // Staying on the same line costs no repaint while the pen slides. The parent is not told here
    // but once, in PenUp.
    if (i < 0 || i == l.selection) return;
    l.selection = i;
    ShowSelection(w, l);
    Changed(w, l);
}

bool InClient(HWND w, POINT p) {
    RECT client;
    GetClientRect(w, &client);
    return PtInRect(&client, p);
}

void PenUp(HWND w, ListBox& l, POINT p) {
    // Kept in a local because the flag is cleared before the combo branch needs it to tell a slide
    // out of the list from the tap that opened it.
    const bool wasTracking = l.tracking;
    l.tracking = false;
    if (l.combo) {
        // The tap that opened the list ends outside it and leaves it open.
        if (InClient(w, p)) SendMessageW(l.combo, kComboPicked, static_cast<WPARAM>(l.selection), 0);
        else if (wasTracking) SendMessageW(l.combo, kComboCancelled, 0, 0);
        return;
    }
    if (GetCapture() == w) ReleaseCapture();
    // Compares with the selection before the press, so sliding to another line and back again
    // sends nothing.
    if (l.selection != l.selectionAtDown && (StyleOf(w) & LBS_NOTIFY)) NotifyCommand(w, LBN_SELCHANGE);
}

// The caller's buffer needs room for the text and a closing zero. The returned length leaves out
// the zero, just as LB_GETTEXTLEN does.
LRESULT CopyItem(const ListBox& l, WPARAM index, LPARAM out) {
    if (index >= l.items.size() || !out) return LB_ERR;
    const std::u16string& text = l.items[index].text;
    std::copy(text.begin(), text.end(), reinterpret_cast<LPWSTR>(out));
    reinterpret_cast<LPWSTR>(out)[text.size()] = 0;
    return static_cast<LRESULT>(text.size());
}

// May push top out of range at either end; Changed clamps it before anything is drawn.
void Scroll(HWND w, ListBox& l, int how) {
    const int visible = VisibleCount(w, l);
    switch (how) {
    case SB_LINEUP: --l.top; break;
    case SB_LINEDOWN: ++l.top; break;
    case SB_PAGEUP: l.top -= visible; break;
    case SB_PAGEDOWN: l.top += visible; break;
    default: return;
    }
    Changed(w, l);
}

LRESULT Handle(HWND w, ListBox& l, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool sorted = StyleOf(w) & LBS_SORT;
    switch (message) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // A list that is not a child window belongs to a combo box, whose handle arrives as the
        // creation parameter.
        if (!(StyleOf(w) & WS_CHILD) && cs) l.combo = reinterpret_cast<HWND>(cs->lpCreateParams);
        l.scrollBar = StyleOf(w) & WS_VSCROLL;
        UpdateScrollBar(w, l);
        return 0;
    }
    case WM_PAINT: Paint(w, l); return 0;
    // Claims the erasing as done, since Paint covers the background itself and a separate erase
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        l.font = reinterpret_cast<HFONT>(wParam);
        if (lParam) Changed(w, l);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(l.font);
    case WM_SIZE: UpdateScrollBar(w, l); return 0;
    case WM_LBUTTONDOWN:
        // A press outside the popup closes it without touching the selection.
        if (l.combo && !InClient(w, PenPoint(lParam))) {
            SendMessageW(l.combo, kComboCancelled, 0, 0);
            return 0;
        }
        // The list of a combo box does not take the focus for itself.
        if (!l.combo && GetFocus() != w) SetFocus(w);
        l.tracking = true;
        // Has to be saved before PenAt moves the selection. The capture then brings the release
        // here even when the pen has left the box.
        l.selectionAtDown = l.selection;
        SetCapture(w);
        PenAt(w, l, PenPoint(lParam));
        return 0;
    case WM_MOUSEMOVE:
        // A combo list also follows a pen that was pressed elsewhere and slid in with the button
        // held, when tracking was never set.
        if ((l.tracking || (l.combo && (wParam & MK_LBUTTON))) && InClient(w, PenPoint(lParam))) PenAt(w, l, PenPoint(lParam));
        return 0;
    case WM_LBUTTONUP:
        if (l.tracking || l.combo) PenUp(w, l, PenPoint(lParam));
        return 0;
    case WM_CAPTURECHANGED: l.tracking = false; return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        l.focused = message == WM_SETFOCUS;
        InvalidateRect(w, nullptr, FALSE);
        if (StyleOf(w) & LBS_NOTIFY) NotifyCommand(w, l.focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_ENABLE: InvalidateRect(w, nullptr, FALSE); return 0;
    case WM_VSCROLL: Scroll(w, l, LOWORD(wParam)); return 0;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        const auto* text = reinterpret_cast<LPCWSTR>(lParam);
        // The cast through a signed type keeps -1 as "at the end". Only LB_ADDSTRING sorts;
        // LB_INSERTSTRING uses the given place even with LBS_SORT.
        const int at = message == LB_ADDSTRING ? -1 : static_cast<int>(static_cast<INT_PTR>(wParam));
        const int index = l.items.Insert(text ? text : u"", at, message == LB_ADDSTRING && sorted);
        if (index < 0) return LB_ERR;
        // Keeps the same line selected: with selection 2, an insert at 1 makes it 3. No selection
        // stays -1, as index is at least 0 here.
        if (l.selection >= index) ++l.selection;
        Changed(w, l);
        return index;
    }
    case LB_DELETESTRING: {
        if (!l.items.Erase(wParam)) return LB_ERR;
        const int index = static_cast<int>(wParam);
        // Deleting the selected line leaves nothing selected, while deleting one above it moves
        // the selection down by one number.
        if (l.selection == index) l.selection = -1;
        else if (l.selection > index) --l.selection;
        Changed(w, l);
        return static_cast<LRESULT>(l.items.size());
    }
    case LB_RESETCONTENT:
        l.items.clear();
        l.selection = -1;
        l.top = 0;
        Changed(w, l);
        return 0;
    case LB_SETCURSEL: {
        const INT_PTR index = static_cast<INT_PTR>(wParam);
        // An index out of range clears the selection as well as failing.
        if (index < -1 || index >= static_cast<INT_PTR>(l.items.size())) {
            l.selection = -1;
            Changed(w, l);
            return LB_ERR;
        }
        l.selection = static_cast<int>(index);
        // Comes before Changed so that the scroll bar is set from the new top.
        ShowSelection(w, l);
        Changed(w, l);
        // -1 is the request to clear the selection, and it returns LB_ERR even though it
        // succeeded.
        return index < 0 ? LB_ERR : index;
    }
    case LB_GETCURSEL: return l.selection;
    case LB_GETSEL: return wParam < l.items.size() ? static_cast<LRESULT>(static_cast<int>(wParam) == l.selection) : LB_ERR;
    case LB_GETTEXT: return CopyItem(l, wParam, lParam);
    case LB_GETTEXTLEN: return wParam < l.items.size() ? static_cast<LRESULT>(l.items[wParam].text.size()) : LB_ERR;
    case LB_GETCOUNT: return static_cast<LRESULT>(l.items.size());
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return l.items.Find(reinterpret_cast<LPCWSTR>(lParam), static_cast<int>(static_cast<INT_PTR>(wParam)),
                            message == LB_FINDSTRINGEXACT);
    case LB_GETITEMDATA: return wParam < l.items.size() ? l.items[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
        if (wParam >= l.items.size()) return LB_ERR;
        l.items[wParam].data = lParam;
        return LB_OKAY;
    case LB_GETTOPINDEX: return l.top;
    case LB_SETTOPINDEX:
        // 0 is accepted for an empty list too. Changed then limits the value: asking for 18 of 20
        // lines with 6 visible gives 14.
        if (wParam >= l.items.size() && wParam != 0) return LB_ERR;
        l.top = static_cast<int>(wParam);
        Changed(w, l);
        return LB_OKAY;
    case LB_GETITEMHEIGHT: return ItemHeight(w, l);
    default: return DefWindowProcW(w, message, wParam, lParam);
    }
}

}  // namespace

LRESULT ListBoxProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return WithState<ListBox>(w, message, wParam, lParam, Handle);
}

}  // namespace platform::controls
