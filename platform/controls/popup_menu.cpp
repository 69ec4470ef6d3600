// Popup menus: the owner hears WM_INITMENUPOPUP first (so it can enable,
// grey, check or delete items), then the items show in a box above or
// below the point until a tap picks one or lands outside.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/control_look.h"
#include "platform/controls/control_state.h"
#include "platform/controls/menu.h"
#include "platform/controls/menu_table.h"
#include "platform/window/modal.h"

namespace platform::controls {

namespace {

// Shows one popup and waits until it is closed. TrackPopupMenuEx keeps a Popup on its stack, fills
// it with a copy of the menu's items and their rectangles, and hands its address to the window
// through PopupCreate. Handle then updates hot, picked and done as the pen moves, and the modal
// loop runs until Done sees done set. The Popup must outlive the window, which is why the window
// is destroyed before the function returns.
struct Popup {
    std::vector<MenuItem> items;
    std::vector<RECT> rects;
    int hot = -1;
    bool done = false;
    int picked = 0;
};

struct PopupCreate {
    Popup* popup;
};

int ItemHeight(HDC dc) { return look::LineHeight(dc) + 6 * look::Scale(); }

// Only these items can become hot, and so be picked. An item that opens a popup is left out,
// though Paint still draws it in normal ink with an arrow.
bool Usable(const MenuItem& i) { return !(i.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) && !i.submenu; }

void Paint(HWND w, Popup& p) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    RECT client;
    GetClientRect(w, &client);
    const int s = look::Scale();
    look::Fill(dc, client, look::kFace);
    HGDIOBJ old = SelectObject(dc, look::DialogFont());
    for (std::size_t i = 0; i < p.items.size(); ++i) {
        const MenuItem& item = p.items[i];
        const RECT& r = p.rects[i];
        if (item.flags & MF_SEPARATOR) {
            const int mid = (r.top + r.bottom) / 2;
            look::Fill(dc, {r.left + 2 * s, mid, r.right - 2 * s, mid + s}, look::kGrey);
            continue;
        }
        const bool hot = static_cast<int>(i) == p.hot;
        if (hot) look::Fill(dc, r, look::kHighlight);
        const COLORREF ink = hot ? look::kHighlightText : Usable(item) || item.submenu ? look::kInk : look::kGrey;
        // The row height also serves as the width of the check mark column, which keeps the mark
        // square and all texts lined up, checked or not.
        const int tick = r.bottom - r.top;
        if (item.flags & MF_CHECKED) look::CheckMark(dc, {r.left + 2 * s, r.top + 2 * s, r.left + tick - 2 * s, r.bottom - 2 * s}, ink);
        look::Text(dc, item.text, {r.left + tick, r.top, r.right - 2 * s, r.bottom}, DT_LEFT | DT_VCENTER | DT_SINGLELINE, ink);
        if (item.submenu) look::Arrow(dc, {r.right - tick, r.top, r.right, r.bottom}, ink, false);
    }
    SelectObject(dc, old);
    EndPaint(w, &ps);
}

int ItemAt(const Popup& p, POINT pt) {
    for (std::size_t i = 0; i < p.rects.size(); ++i)
        if (PtInRect(&p.rects[i], pt)) return static_cast<int>(i);
    return -1;
}

// p refers to the pointer inside the window's Holder, so setting it on WM_CREATE keeps it for
// later messages. Messages that come earlier, such as WM_NCCREATE, find it null and get the
// default handling.
LRESULT Handle(HWND w, Popup*& p, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        p = static_cast<PopupCreate*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams)->popup;
        return 0;
    }
    if (!p) return DefWindowProcW(w, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: Paint(w, *p); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE: {
        RECT client;
        GetClientRect(w, &client);
        const POINT pt = PenPoint(lParam);
        // The window holds the capture, so taps elsewhere arrive here too, with points outside the
        // client area.
        if (message == WM_LBUTTONDOWN && !PtInRect(&client, pt)) {
            p->done = true;  // a tap outside closes the menu
            return 0;
        }
        const int at = ItemAt(*p, pt);
        p->hot = at >= 0 && Usable(p->items[static_cast<std::size_t>(at)]) ? at : -1;
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    }
    case WM_LBUTTONUP: {
        const int at = ItemAt(*p, PenPoint(lParam));
        // The release must fall on the item that is hot. With nothing hot, as when the tap that
        // opened the menu is let go, the menu stays open.
        if (at >= 0 && at == p->hot) {
            p->picked = static_cast<int>(p->items[static_cast<std::size_t>(at)].id);
            p->done = true;
        }
        return 0;
    }
    default: return DefWindowProcW(w, message, wParam, lParam);
    }
}

struct Holder {
    Popup* popup = nullptr;
};

LRESULT HandleHolder(HWND w, Holder& h, UINT message, WPARAM wParam, LPARAM lParam) {
    return Handle(w, h.popup, message, wParam, lParam);
}

bool Done(void* context) { return static_cast<Popup*>(context)->done; }

}  // namespace

LRESULT PopupMenuProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    return WithState<Holder>(w, message, wParam, lParam, HandleHolder);
}

}  // namespace platform::controls

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, void* /*params*/) {
    using namespace platform::controls;
    namespace look = platform::look;
    EnsureClasses();
    if (!IsWindow(owner)) return FALSE;
    // Sent and finished before the items are copied, so the owner's changes show. It also runs
    // before the lock is taken, so the owner's handler never runs with the table held.
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    Popup popup;
    {
        std::lock_guard lock(Menus().mutex);
        Menu* m = Menus().Find(menu);
        if (!m) return FALSE;
        // Working on a copy lets the lock go before the modal loop, and keeps items and rects in
        // step if the menu changes meanwhile.
        popup.items = m->items;
    }
    if (popup.items.empty()) return FALSE;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, look::DialogFont());
    const int s = look::Scale();
    const int h = ItemHeight(dc);
    int width = 0, height = 0;
    for (const MenuItem& item : popup.items) width = std::max<int>(width, look::Measure(dc, item.text).cx);
    // Room for the check mark column, the arrow and the margins: at scale 1 with rows of 20 and a
    // widest text of 60, this gives 104.
    width += 2 * h + 4 * s;
    for (const MenuItem& item : popup.items) {
        const int ih = (item.flags & MF_SEPARATOR) ? 5 * s : h;
        // Rows are stacked from 0 in item order, so rects[i] belongs to items[i]. With rows of 20
        // at scale 1, an item, a separator and an item take 0 to 20, 20 to 25 and 25 to 45.
        popup.rects.push_back({0, height, width, height + ih});
        height += ih;
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    const int border = GetSystemMetrics(SM_CXBORDER);
    // Bottom-aligned, y is the lower edge, borders included: y 294, height 45 and border 1 put the
    // top at 247. A top above the screen is moved to 0 below.
    const int top = (flags & TPM_BOTTOMALIGN) ? y - height - 2 * border : y;
    PopupCreate create{&popup};
    HWND w = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"MNU", u"", WS_POPUP | WS_BORDER | WS_VISIBLE, x,
                             std::max(0, top), width + 2 * border, height + 2 * border, TopLevelOf(owner), nullptr, nullptr, &create);
    if (!w) return FALSE;
    SetCapture(w);
    platform::RunModalLoop(w, Done, &popup);
    if (GetCapture() == w) ReleaseCapture();
    DestroyWindow(w);
    // picked stays 0 when the menu is closed without a choice, so an id of 0 cannot be told from
    // none.
    if (!popup.picked) return FALSE;
    if (flags & TPM_RETURNCMD) return popup.picked;
    // Posted, so the owner handles the command only after the popup's window is gone.
    PostMessageW(owner, WM_COMMAND, MAKEWPARAM(popup.picked, 0), 0);
    return TRUE;
}
