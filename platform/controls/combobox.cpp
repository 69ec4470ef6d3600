// Combo boxes: a drop-down list (CBS_DROPDOWNLIST) shows the chosen line;
// an editable one (CBS_DROPDOWN) has an edit box in front. A tap on the box
// (or its arrow) opens the list under it; a tap on a line picks it, closes
// the list and, when the choice changed, sends CBN_SELCHANGE; a tap
// elsewhere closes it unchanged. The lines live in the list, a list box of
// its own; CBS_SORT keeps them in order.
#include <algorithm>
#include <string>

#include "platform/controls/control_look.h"
#include "platform/controls/control_state.h"
#include "platform/controls/controls.h"

namespace platform::controls {

namespace {

constexpr int kEditId = 1001;

// The state of one combo box. The lines and the current selection are not copied here: they are
// held by the list window, which is asked each time.
struct Combo {
    HFONT font = nullptr;
    HWND list = nullptr;
    // Null for a drop-down list. Most handlers test this to choose between passing work to the
    // edit box and doing it themselves.
    HWND edit = nullptr;
    bool dropped = false;
    // The height given at creation, which covers the closed box and the open list together.
    int droppedHeight = 0;
    // The selection when the list opened: Picked compares with it to detect a change, and
    // cancelling puts it back.
    int selectionAtDrop = -1;
    bool focused = false;
};

// The low two style bits hold the kind of combo box, so they are compared as a number and not
// tested as flags.
bool Editable(HWND w) { return (StyleOf(w) & 3) != CBS_DROPDOWNLIST; }

int ClosedHeight(HFONT font) {
    // The screen's device context will do, since it is used only to measure the font.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : look::DialogFont());
    const int h = look::LineHeight(dc) + 6 * look::Scale();
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return h;
}

RECT ButtonRect(HWND w) {
    RECT r;
    GetClientRect(w, &r);
    // The arrow button is square but takes at most half the width: a 100 x 20 box gets 20, a 30 x
    // 20 box only 15.
    const int side = std::min<LONG>(r.bottom, r.right / 2);
    return {r.right - side, 0, r.right, r.bottom};
}

void PlaceParts(HWND w, Combo& c) {
    RECT r;
    GetClientRect(w, &r);
    const int s = look::Scale();
    // Leaves room for the frame and the arrow. In a 100 x 20 box at scale 1 the edit box starts at
    // 1, 1 and is 79 x 18.
    if (c.edit) MoveWindow(c.edit, s, s, ButtonRect(w).left - s, r.bottom - 2 * s, TRUE);
}

int Selection(const Combo& c) { return static_cast<int>(SendMessageW(c.list, LB_GETCURSEL, 0, 0)); }

std::u16string ItemText(const Combo& c, int index) {
    // The length is asked first; a negative answer means there is no such line, and the result is
    // empty. The buffer has one place more for the terminator, which the final resize takes off.
    const LRESULT n = SendMessageW(c.list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n < 0) return {};
    std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
    SendMessageW(c.list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// Copies the list's selection into the edit box. With nothing selected the typed text stays, which
// is why CB_SETCURSEL clears it separately.
void ShowChoice(HWND w, Combo& c) {
    if (c.edit) {
        const int sel = Selection(c);
        if (sel >= 0) SetWindowTextW(c.edit, ItemText(c, sel).c_str());
    }
    InvalidateRect(w, nullptr, FALSE);
}

void CloseList(HWND w, Combo& c) {
    if (!c.dropped) return;
    // Cleared before the calls below, which can send messages that lead back here; a nested call
    // then returns at once and CBN_CLOSEUP goes out only once.
    c.dropped = false;
    if (GetCapture() == c.list) ReleaseCapture();
    ShowWindow(c.list, SW_HIDE);
    InvalidateRect(w, nullptr, FALSE);
    NotifyCommand(w, CBN_CLOSEUP);
}

void OpenList(HWND w, Combo& c) {
    if (c.dropped) return;
    // Sent before the lines are counted, so a parent that fills the list in its handler gets a
    // list of the right height.
    NotifyCommand(w, CBN_DROPDOWN);
    RECT r;
    GetWindowRect(w, &r);
    const int count = std::max(1, static_cast<int>(SendMessageW(c.list, LB_GETCOUNT, 0, 0)));
    const int item = static_cast<int>(SendMessageW(c.list, LB_GETITEMHEIGHT, 0, 0));
    const int frame = 2 * GetSystemMetrics(SM_CYBORDER);
    const int room = std::max(item, c.droppedHeight - static_cast<int>(r.bottom - r.top));
    // Shows whole lines only. With 10 lines of 16, a dropped height of 100 and a closed box of 22,
    // the room is 78; cutting off 78 % 16 = 14 leaves 64, so four lines show, plus the border. A
    // shorter list takes only the height it needs, and at least one line's height is kept.
    const int height = std::min(count * item, std::max(item, room - room % std::max(1, item))) + frame;
    const int screen = GetSystemMetrics(SM_CYSCREEN);
    int top = r.bottom;
    // Opens above the box only when the list would pass the bottom of the screen and fits above;
    // otherwise it stays below.
    if (top + height > screen && r.top - height >= 0) top = r.top - height;
    SetWindowPos(c.list, HWND_TOPMOST, r.left, top, r.right - r.left, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    c.selectionAtDrop = Selection(c);
    SendMessageW(c.list, LB_SETCURSEL, static_cast<WPARAM>(c.selectionAtDrop), 0);
    c.dropped = true;
    // With the capture, a tap outside the list goes to the list window and not to whatever lies
    // under the pen.
    SetCapture(c.list);
    InvalidateRect(w, nullptr, FALSE);
}

// Expects the list to have selected the line already: index serves only to spot a change, and
// ShowChoice reads the selection from the list. Closing first means the parent gets CBN_CLOSEUP
// before CBN_SELCHANGE.
void Picked(HWND w, Combo& c, int index) {
    CloseList(w, c);
    if (index < 0 || index == c.selectionAtDrop) return;
    ShowChoice(w, c);
    NotifyCommand(w, CBN_SELCHANGE);
}

void Paint(HWND w, Combo& c) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    RECT r;
    GetClientRect(w, &r);
    const int s = look::Scale();
    const bool enabled = IsWindowEnabled(w);
    HGDIOBJ oldFont = SelectObject(dc, c.font ? c.font : look::DialogFont());
    HBRUSH background = look::ParentColours(w, dc, WM_CTLCOLOREDIT);
    // Taken right after ParentColours, before the drawing below can change the text colour.
    const COLORREF ink = enabled ? GetTextColor(dc) : look::kGrey;
    FillRect(dc, &r, background);
    const RECT button = ButtonRect(w);
    // An editable combo box leaves the text to its edit box, a child window that paints itself.
    if (!c.edit) {
        RECT text{s, s, button.left, r.bottom - s};
        // No highlight while the list is open; the arrow button is highlighted then instead.
        const bool showFocus = c.focused && !c.dropped && enabled;
        if (showFocus) look::Fill(dc, {text.left + s, text.top + s, text.right - s, text.bottom - s}, look::kHighlight);
        const int sel = Selection(c);
        if (sel >= 0)
            look::Text(dc, ItemText(c, sel), {text.left + 2 * s, text.top, text.right - s, text.bottom},
                       DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS,
                       showFocus ? look::kHighlightText : ink);
    }
    const COLORREF line = enabled ? look::kInk : look::kGrey;
    look::Fill(dc, button, c.dropped ? look::kHighlight : look::kFace);
    look::Fill(dc, {button.left, 0, button.left + s, r.bottom}, line);
    look::Arrow(dc, button, c.dropped ? look::kHighlightText : line, false);
    // Drawn last, so that the background and the button do not cover its edges.
    look::Frame(dc, r, line, s);
    SelectObject(dc, oldFont);
    EndPaint(w, &ps);
}

// What the edit box of an editable combo box reports goes on to the parent
// in the combo box's words.
void FromEdit(HWND w, Combo& c, int code) {
    switch (code) {
    case EN_SETFOCUS:
        c.focused = true;
        NotifyCommand(w, CBN_SETFOCUS);
        break;
    case EN_KILLFOCUS:
        c.focused = false;
        // Closes an open list when focus leaves, before the parent hears CBN_KILLFOCUS.
        CloseList(w, c);
        NotifyCommand(w, CBN_KILLFOCUS);
        break;
    case EN_CHANGE: NotifyCommand(w, CBN_EDITCHANGE); break;
    case EN_UPDATE: NotifyCommand(w, CBN_EDITUPDATE); break;
    default: break;
    }
}

LRESULT Create(HWND w, Combo& c, const CREATESTRUCTW* cs) {
    // The caller's height includes the open list, so it is remembered here and the window itself
    // is cut down to one line.
    c.droppedHeight = cs ? cs->cy : 0;
    SetWindowPos(w, nullptr, 0, 0, cs ? cs->cx : 0, ClosedHeight(nullptr), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Created without WS_VISIBLE, so it stays hidden until OpenList shows it. As a popup and not a
    // child it can reach beyond the combo box and its parent.
    const DWORD listStyle = WS_POPUP | WS_BORDER | WS_VSCROLL | ((StyleOf(w) & CBS_SORT) ? LBS_SORT : 0);
    c.list = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, WC_LISTBOX, u"", listStyle, 0, 0, 10, 10, TopLevelOf(w),
                             nullptr, nullptr, w);
    // Returning -1 from WM_CREATE makes the creation of the window fail.
    if (!c.list) return -1;
    if (Editable(w)) {
        c.edit = CreateWindowExW(0, WC_EDIT, u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 10, 10, w,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), nullptr, nullptr);
        // The resize above came before the edit box existed, so WM_SIZE could not place it.
        PlaceParts(w, c);
    }
    return 0;
}

LRESULT Forward(const Combo& c, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT r = SendMessageW(c.list, message, wParam, lParam);
    return r;
}

LRESULT Handle(HWND w, Combo& c, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return Create(w, c, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY:
        // The list belongs to the top-level window, so it does not go when the combo box does and
        // has to be destroyed here. The edit box is a child and goes with its parent.
        if (c.list) DestroyWindow(c.list);
        c.list = nullptr;
        return 0;
    case WM_PAINT: Paint(w, c); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: PlaceParts(w, c); return 0;
    case WM_SETFONT:
        c.font = reinterpret_cast<HFONT>(wParam);
        SendMessageW(c.list, WM_SETFONT, wParam, 0);
        if (c.edit) SendMessageW(c.edit, WM_SETFONT, wParam, 0);
        if (lParam) InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(c.font);
    case WM_SETTEXT:
        if (c.edit) return SendMessageW(c.edit, WM_SETTEXT, wParam, lParam);
        {
            // Without an edit box, setting the text means selecting the line that matches it
            // exactly, searching from the start. When none does, the selection stays as it was.
            const LRESULT i = SendMessageW(c.list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
            if (i < 0) return CB_ERR;
            SendMessageW(c.list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            ShowChoice(w, c);
            return TRUE;
        }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (c.edit) return SendMessageW(c.edit, message, wParam, lParam);
        const int sel = Selection(c);
        const std::u16string text = sel >= 0 ? ItemText(c, sel) : std::u16string();
        if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        if (!out || wParam == 0) return 0;
        // One place is kept for the terminator: with room for 4, "Hello" is copied as "Hel" and 3
        // is returned.
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(wParam) - 1);
        std::copy_n(text.data(), n, out);
        out[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_LBUTTONDOWN:
        if (c.edit) {
            SetFocus(c.edit);
        } else if (GetFocus() != w) {
            SetFocus(w);
        }
        // A second tap on the box closes the list again. Focus is moved before this, so that focus
        // changes do not close a list just opened.
        if (c.dropped) CloseList(w, c);
        else OpenList(w, c);
        return 0;
    case WM_SETFOCUS:
        if (c.edit) {
            // The edit box then reports EN_SETFOCUS, and FromEdit records the focus and tells the
            // parent; notifying here as well would do it twice.
            SetFocus(c.edit);
            return 0;
        }
        c.focused = true;
        InvalidateRect(w, nullptr, FALSE);
        NotifyCommand(w, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Here focus is only passing on to the edit box; FromEdit deals with focus really leaving.
        if (c.edit) return 0;
        c.focused = false;
        CloseList(w, c);
        InvalidateRect(w, nullptr, FALSE);
        NotifyCommand(w, CBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        if (c.edit) EnableWindow(c.edit, static_cast<BOOL>(wParam));
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_COMMAND:
        // The second test matters for a drop-down list: a command with no control has a null
        // lParam, which would equal the null edit handle.
        if (reinterpret_cast<HWND>(lParam) == c.edit && c.edit) FromEdit(w, c, HIWORD(wParam));
        return 0;
    case kComboPicked: Picked(w, c, static_cast<int>(static_cast<INT_PTR>(wParam))); return 0;
    case kComboCancelled:
        // The selection may have moved while the list was open, so it is put back before the box
        // is repainted. The parent gets CBN_CLOSEUP but no CBN_SELCHANGE.
        SendMessageW(c.list, LB_SETCURSEL, static_cast<WPARAM>(c.selectionAtDrop), 0);
        CloseList(w, c);
        return 0;
    // The line messages have list box counterparts with the same parameters. CB_ERR and LB_ERR are
    // both -1, so results go back unchanged.
    case CB_ADDSTRING: return Forward(c, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return Forward(c, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
        const LRESULT r = Forward(c, LB_DELETESTRING, wParam, lParam);
        // The deleted line may have been the one on show.
        InvalidateRect(w, nullptr, FALSE);
        return r;
    }
    case CB_RESETCONTENT:
        Forward(c, LB_RESETCONTENT, 0, 0);
        InvalidateRect(w, nullptr, FALSE);
        return CB_OKAY;
    case CB_GETCOUNT: return Forward(c, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return Selection(c);
    case CB_SETCURSEL: {
        const LRESULT r = Forward(c, LB_SETCURSEL, wParam, 0);
        // A negative index means no selection. Selecting by message sends no CBN_SELCHANGE; that
        // is kept for the user's own choice.
        if (c.edit && static_cast<INT_PTR>(wParam) < 0) SetWindowTextW(c.edit, u"");
        ShowChoice(w, c);
        return r;
    }
    case CB_SELECTSTRING: {
        // Searches by the beginning of the line, where WM_SETTEXT needs the whole of it.
        const LRESULT i = Forward(c, LB_FINDSTRING, wParam, lParam);
        if (i < 0) return CB_ERR;
        Forward(c, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        ShowChoice(w, c);
        return i;
    }
    case CB_GETLBTEXT: return Forward(c, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return Forward(c, LB_GETTEXTLEN, wParam, lParam);
    case CB_FINDSTRING: return Forward(c, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return Forward(c, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETITEMDATA: return Forward(c, LB_GETITEMDATA, wParam, lParam);
    case CB_SETITEMDATA: return Forward(c, LB_SETITEMDATA, wParam, lParam);
    case CB_GETITEMHEIGHT: return Forward(c, LB_GETITEMHEIGHT, 0, 0);
    case CB_SHOWDROPDOWN:
        if (wParam) OpenList(w, c);
        else CloseList(w, c);
        return TRUE;
    case CB_GETDROPPEDSTATE: return c.dropped;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (!out) return CB_ERR;
        GetWindowRect(w, out);
        // Reckoned from the box's top with the height given at creation; the open list itself may
        // be shorter or lie above the box.
        out->bottom = out->top + c.droppedHeight;
        return CB_OKAY;
    }
    case CB_LIMITTEXT: return c.edit ? SendMessageW(c.edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case CB_GETEDITSEL: return c.edit ? SendMessageW(c.edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        // The two ends come packed as 16-bit halves of lParam. Going through SHORT keeps the sign,
        // so an end of 0xFFFF arrives as -1, which EM_SETSEL takes as the end of the text: 0 and
        // -1 select everything.
        return c.edit ? SendMessageW(c.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                                     static_cast<SHORT>(HIWORD(lParam)))
                      : CB_ERR;
    default: return DefWindowProcW(w, message, wParam, lParam);
    }
}

}  // namespace

LRESULT ComboBoxProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return WithState<Combo>(w, message, wParam, lParam, Handle);
}

}  // namespace platform::controls
