// Property sheets as the device shows them: the whole screen from its top
// to the menu bar, which lies just above the task bar, a title line with "ok" at the top, the pages
// in the middle and their tabs along the bottom (TCS_BOTTOM) or top.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/control_look.h"
#include "platform/base/lasterror.h"
#include "platform/controls/control_state.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/controls/propsheet.h"
#include "platform/kernel/resource.h"
#include "platform/window/desktop.h"
#include "platform/window/modal.h"

namespace platform::controls {

namespace {

// Runs a modal sheet of dialog pages, one shown at a time, and reports whether it was accepted.
// PropertySheetW copies the header and pages into a Sheet on its stack, BuildSheet makes the frame
// window and its children, and a modal loop runs until Apply or Cancel sets done. SheetDlgProc
// finds the Sheet through DWL_USER and turns taps and messages into these calls. Pages are created
// when first shown, or at the start if premature. A page change first asks LeavePage, then
// ShowPage makes, notifies and shows the new page.
struct Page {
    PROPSHEETPAGEW record{};
    HWND window = nullptr;
};

// The sheet window keeps a pointer to this, so it must outlive that window. current is -1 until
// the first ShowPage succeeds and afterwards names a page that has been created. PropertySheetW
// deletes both fonts.
struct Sheet {
    PROPSHEETHEADERW header{};
    std::vector<Page> pages;
    HWND window = nullptr;
    HWND tab = nullptr;
    HWND title = nullptr;
    HWND ok = nullptr;
    HFONT bold = nullptr;
    HFONT fitted = nullptr;  // a smaller bold cut for a title too long for the line
    int current = -1;
    bool done = false;
    INT_PTR result = 0;
};

// The button's id is IDOK, so a tap on it reaches the WM_COMMAND branch that calls Apply.
constexpr int kOkId = IDOK;

Sheet* SheetOf(HWND w) { return reinterpret_cast<Sheet*>(GetWindowLongW(w, DWL_USER)); }

// Sent, not posted: the record is on the stack and the page's answer is the return value, so a
// page must not keep the pointer.
LRESULT Notify(HWND page, HWND sheet, UINT code) {
    PSHNOTIFY n{{sheet, 0, code}, 0};
    return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// The work area above the task bar less the menu bar along its bottom.
RECT SheetRect() {
    RECT r = platform::WorkArea();
    // Never above the top, so the height cannot become negative. A work area from 0 to 294 with a
    // menu bar of 26 gives a sheet from 0 to 268.
    r.bottom = std::max(r.top, r.bottom - static_cast<LONG>(GetSystemMetrics(SM_CYMENU)));
    return r;
}

// Layout, PageArea and the line drawn in WM_PAINT all take the height from here, which keeps them
// in step.
int TitleHeight() {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, look::DialogFont());
    const int h = look::LineHeight(dc) + 8 * look::Scale();
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return h;
}

// The room left for a page: below the title and its dividing line, less the tab strip when that is
// visible. It measures the tab window as it stands, so Layout must move the tab before asking.
// With a client height of 268, a title of 22, a scale of 1 and a bottom strip of 20, pages span 23
// to 248.
RECT PageArea(Sheet& s) {
    RECT client;
    GetClientRect(s.window, &client);
    const int sc = look::Scale();
    RECT area{0, TitleHeight() + sc, client.right, client.bottom};
    // Its own visibility: the sheet itself is still hidden while it is laid out.
    if (StyleOf(s.tab) & WS_VISIBLE) {
        RECT tab;
        GetWindowRect(s.tab, &tab);
        const int h = tab.bottom - tab.top;
        if (StyleOf(s.tab) & TCS_BOTTOM) area.bottom -= h;
        else area.top += h;
    }
    return area;
}

void Layout(Sheet& s) {
    RECT client;
    GetClientRect(s.window, &client);
    const int sc = look::Scale();
    const int title = TitleHeight();
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, look::DialogFont());
    const int okWidth = look::Measure(dc, u"ok").cx + 16 * sc;
    const int strip = look::LineHeight(dc) + 6 * sc;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // At a width of 240, with "ok" 30 wide and a scale of 1, the title spans 4 to 206 and the
    // button 208 to 238.
    MoveWindow(s.title, 4 * sc, 0, client.right - okWidth - 8 * sc, title, TRUE);
    MoveWindow(s.ok, client.right - okWidth - 2 * sc, 2 * sc, okWidth, title - 4 * sc, TRUE);
    const bool bottom = StyleOf(s.tab) & TCS_BOTTOM;
    MoveWindow(s.tab, 0, bottom ? client.bottom - strip : title + sc, client.right, strip, TRUE);
    const RECT area = PageArea(s);
    for (Page& p : s.pages) {
        // Pages not yet created have nothing to move; MakePage places them when their turn comes.
        if (!p.window) continue;
        MoveWindow(p.window, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
        FitDialogScroll(p.window);
    }
}

LRESULT PageDlgProcCall(DLGPROC proc, HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(page, message, wParam, lParam) : 0;
}

// Creates the page's window once; later calls return true at once. After a failure window stays
// null, so a later call tries again.
bool MakePage(Sheet& s, std::size_t index) {
    Page& p = s.pages[index];
    if (p.window) return true;
    // An indirect template comes without a length, so the reader gets SIZE_MAX; for a resource
    // FindDialogResource receives the address of size.
    std::size_t size = SIZE_MAX;
    const void* data = (p.record.dwFlags & PSP_DLGINDIRECT)
                           ? static_cast<const void*>(p.record.pResource)
                           : FindDialogResource(p.record.hInstance, p.record.pszTemplate, &size);
    if (!data) return false;
    // The page is handed the address of its record inside s.pages. The vector must therefore not
    // grow or be reordered once a page exists.
    p.window = CreateDialogFromTemplate(p.record.hInstance, data, size, s.window, p.record.pfnDlgProc,
                                        reinterpret_cast<LPARAM>(&p.record), false, true);
    if (!p.window) return false;
    const RECT area = PageArea(s);
    MoveWindow(p.window, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
    FitDialogScroll(p.window);
    (void)PageDlgProcCall;
    return true;
}

// Leaving the page may be refused by it (PSN_KILLACTIVE answering TRUE).
bool LeavePage(Sheet& s) {
    if (s.current < 0) return true;
    HWND page = s.pages[static_cast<std::size_t>(s.current)].window;
    return !page || !Notify(page, s.window, PSN_KILLACTIVE);
}

// Switches without asking the current page; callers ask through LeavePage first where that is
// needed. A page that cannot be created leaves the present one showing.
void ShowPage(Sheet& s, int index) {
    if (index < 0 || index >= static_cast<int>(s.pages.size())) return;
    if (!MakePage(s, static_cast<std::size_t>(index))) return;
    HWND page = s.pages[static_cast<std::size_t>(index)].window;
    // The page hears this while the old page is still current, so it can fill its controls before
    // it is brought forward. Its answer is not used.
    Notify(page, s.window, PSN_SETACTIVE);
    if (s.current >= 0 && s.current != index) ShowWindow(s.pages[static_cast<std::size_t>(s.current)].window, SW_HIDE);
    s.current = index;
    SendMessageW(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowWindow(page, SW_SHOW);
    SendMessageW(page, WM_ACTIVATE, WA_ACTIVE, 0);
    InvalidateRect(s.window, nullptr, TRUE);
}

// For changes asked for by message. Back on the first page gives index -1 and Next on the last
// gives the page count, and both are ignored here.
void Choose(Sheet& s, int index) {
    if (index == s.current || index < 0 || index >= static_cast<int>(s.pages.size())) return;
    if (LeavePage(s)) ShowPage(s, index);
}

// Asks the current page to let go, then sends PSN_APPLY in page order to the pages that were
// created; one never opened has nothing to apply. The first refusal stops the round and keeps the
// sheet open, though earlier pages have already applied.
void Apply(Sheet& s) {
    if (!LeavePage(s)) return;
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        HWND page = s.pages[i].window;
        if (!page) continue;
        const LRESULT answer = Notify(page, s.window, PSN_APPLY);
        if (answer == PSNRET_INVALID_NOCHANGEPAGE || answer == PSNRET_INVALID) {
            // Also needed when the refusing page is the current one: LeavePage has told it that it
            // is losing the focus, and ShowPage sends PSN_SETACTIVE again.
            ShowPage(s, static_cast<int>(i));
            return;
        }
    }
    s.result = 1;
    s.done = true;
}

void Cancel(Sheet& s) {
    // Only the current page may refuse the cancel, by a nonzero answer. After that every created
    // page gets PSN_RESET.
    if (s.current >= 0 && s.pages[static_cast<std::size_t>(s.current)].window &&
        Notify(s.pages[static_cast<std::size_t>(s.current)].window, s.window, PSN_QUERYCANCEL))
        return;
    for (Page& p : s.pages)
        if (p.window) Notify(p.window, s.window, PSN_RESET);
    s.result = 0;
    s.done = true;
}

HFONT TitleFont(Sheet& s, HDC dc);

INT_PTR SheetDlgProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    Sheet* s = SheetOf(w);
    if (!s) return FALSE;
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) Apply(*s);
        else if (LOWORD(wParam) == IDCANCEL) Cancel(*s);
        return TRUE;
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMHDR*>(lParam);
        if (!n || n->hwndFrom != s->tab) return FALSE;
        if (n->code == TCN_SELCHANGING) {
            // A dialog procedure returns TRUE for handled and leaves the real answer in
            // DWL_MSGRESULT. TRUE there keeps the tab where it is.
            SetWindowLongW(w, DWL_MSGRESULT, LeavePage(*s) ? FALSE : TRUE);
            return TRUE;
        }
        if (n->code == TCN_SELCHANGE) {
            const int index = static_cast<int>(SendMessageW(s->tab, TCM_GETCURSEL, 0, 0));
            s->current = index == s->current ? s->current : s->current;
            // The old page has already agreed in TCN_SELCHANGING, so it is not asked twice.
            // s->current still holds the old index, which ShowPage needs to hide that page.
            ShowPage(*s, index);
        }
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == s->title) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            if (HFONT font = TitleFont(*s, dc)) SelectObject(dc, font);
            SetTextColor(dc, look::kHighlight);
            SetBkColor(dc, look::kFace);
            // For this message the brush itself is the return value and does not go through
            // DWL_MSGRESULT.
            return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
        }
        return FALSE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        RECT client;
        GetClientRect(w, &client);
        const int title = TitleHeight();
        // Fills the strip that Layout leaves free between the title and whatever lies below it.
        look::Fill(dc, {0, title, client.right, title + look::Scale()}, look::kInk);
        EndPaint(w, &ps);
        return TRUE;
    }
    case WM_SIZE: Layout(*s); return TRUE;
    case WM_SETTINGCHANGE:
        // The screen turned: the sheet fills the new work area, its pages
        // hear it too.
        if (wParam == SETTINGCHANGE_RESET) {
            const RECT place = SheetRect();
            // A changed size brings WM_SIZE, which runs Layout, so the pages have their new places
            // before they hear the message below.
            MoveWindow(w, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
            InvalidateRect(w, nullptr, TRUE);
        }
        for (Page& p : s->pages)
            if (p.window) SendMessageW(p.window, WM_SETTINGCHANGE, wParam, lParam);
        return TRUE;
    case WM_CLOSE: Cancel(*s); return TRUE;
    case PSM_GETTABCONTROL: SetWindowLongW(w, DWL_MSGRESULT, reinterpret_cast<LONG_PTR>(s->tab)); return TRUE;
    case PSM_GETCURRENTPAGEHWND:
        SetWindowLongW(w, DWL_MSGRESULT,
                       s->current >= 0 ? reinterpret_cast<LONG_PTR>(s->pages[static_cast<std::size_t>(s->current)].window) : 0);
        return TRUE;
    case PSM_SETCURSEL: Choose(*s, static_cast<int>(wParam)); return TRUE;
    case PSM_CHANGED: return TRUE;
    case PSM_PRESSBUTTON:
        switch (wParam) {
        case PSBTN_BACK: Choose(*s, s->current - 1); break;
        case PSBTN_NEXT: Choose(*s, s->current + 1); break;
        case PSBTN_OK:
        case PSBTN_FINISH:
        case PSBTN_APPLYNOW: Apply(*s); break;
        case PSBTN_CANCEL: Cancel(*s); break;
        default: break;
        }
        return TRUE;
    default: return FALSE;
    }
}

bool Done(void* context) { return static_cast<Sheet*>(context)->done; }

HFONT BoldFont() {
    LOGFONTW lf{};
    GetObjectW(look::DialogFont(), sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&lf);
}

// The title's font: the bold one when the title fits beside "ok", else the
// largest smaller bold cut (down to two thirds) that fits; what still does
// not fit ends in "..." (SS_ENDELLIPSIS).
HFONT TitleFont(Sheet& s, HDC dc) {
    RECT r;
    GetClientRect(s.title, &r);
    WCHAR text[128] = {};
    GetWindowTextW(s.title, text, 128);
    HGDIOBJ old = SelectObject(dc, s.bold);
    bool fits = look::Measure(dc, text).cx <= r.right;
    SelectObject(dc, old);
    if (fits) return s.bold;
    LOGFONTW lf{};
    GetObjectW(s.bold, sizeof(lf), &lf);
    // lfHeight is negative when it gives the character height and positive for the cell height;
    // only its size matters here.
    const LONG full = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    // From a height of 13 this tries 12, 11, 10 and 9, since 9 * 3 = 27 is still at least 26 and 8
    // * 3 = 24 is not. If none fits, the last one is kept. For a height of 2 or less no font is
    // tried, and the result can be null, which the caller checks.
    for (LONG height = full - 1; height * 3 >= full * 2; --height) {
        // Each try replaces the one before, so the sheet holds at most one fitted font.
        if (s.fitted) DeleteObject(s.fitted);
        lf.lfHeight = -height;
        s.fitted = CreateFontIndirectW(&lf);
        old = SelectObject(dc, s.fitted);
        fits = look::Measure(dc, text).cx <= r.right;
        SelectObject(dc, old);
        if (fits) break;
    }
    return s.fitted;
}

// The 10 x 10 size is a placeholder; Layout gives each child its real place.
HWND MakeChild(LPCWSTR cls, LPCWSTR text, DWORD style, HWND parent, int id, HFONT font) {
    HWND w = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    if (w) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return w;
}

bool BuildSheet(Sheet& s) {
    const PROPSHEETHEADERW& h = s.header;
    auto callback = (h.dwFlags & PSH_USECALLBACK) ? h.pfnCallback : nullptr;
    if (callback) {
        // Comes before any window exists, hence the null handle.
        callback(nullptr, PSCB_PRECREATE, 0);
        callback(nullptr, PSCB_GETVERSION, 0);
    }
    const RECT place = SheetRect();
    s.window = CreateWindowExW(0, WC_DIALOG, u"", WS_POPUP, place.left, place.top, place.right - place.left,
                               place.bottom - place.top,
                               platform::LocalOwner(h.hwndParent), nullptr, h.hInstance, nullptr);
    DialogRecord* record = s.window ? RecordOf(s.window) : nullptr;
    if (!record) return false;
    // This window is not made from a template, so the font, the base units and the modal mark are
    // entered in its record by hand.
    record->font = look::DialogFont();
    record->baseUnits = BaseUnitsOf(record->font);
    record->modal = true;
    // Set before the procedure on the next line, so that SheetDlgProc finds its Sheet from its
    // first message on.
    SetWindowLongW(s.window, DWL_USER, reinterpret_cast<LONG_PTR>(&s));
    SetWindowLongW(s.window, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(&SheetDlgProc));
    s.bold = BoldFont();
    // A caption given as a resource number is not loaded: the title starts empty and the callback
    // may supply one below.
    s.title = MakeChild(WC_STATIC, h.pszCaption && !IS_INTRESOURCE(h.pszCaption) ? h.pszCaption : u"",
                        SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX | SS_ENDELLIPSIS, s.window, IDC_PROPSHEET_TITLE, s.bold);
    s.ok = MakeChild(WC_BUTTON, u"ok", BS_PUSHBUTTON, s.window, kOkId, record->font);
    // Created without TCS_BOTTOM. Layout and PageArea read the style afresh each time, so a
    // callback or page that changes it moves the strip at the next layout.
    s.tab = MakeChild(WC_TABCONTROL, u"", 0, s.window, IDC_PROPSHEET_TAB, record->font);
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        const PROPSHEETPAGEW& p = s.pages[i].record;
        std::u16string label = p.pszTitle && !IS_INTRESOURCE(p.pszTitle) ? p.pszTitle : u"";
        TCITEMW item{TCIF_TEXT, 0, 0, label.data(), 0, 0, 0};
        SendMessageW(s.tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    Layout(s);
    if (callback) {
        WCHAR title[128] = {};
        if (callback(s.window, PSCB_GETTITLE, reinterpret_cast<LPARAM>(title)) && title[0]) {
            SetWindowTextW(s.title, title);
            SetWindowTextW(s.window, title);
        }
        callback(s.window, PSCB_INITIALIZED, 0);
    }
    // The callback had the window in hand and may have destroyed it; nothing after this could work
    // without it.
    if (!IsWindow(s.window)) return false;
    // Premature pages are there from the start, before the first is shown.
    for (std::size_t i = 0; i < s.pages.size(); ++i)
        if (s.pages[i].record.dwFlags & PSP_PREMATURE) MakePage(s, i);
    // A page's tab without its own title takes the page's caption.
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        if (!s.pages[i].window) continue;
        TCITEMW item{TCIF_TEXT, 0, 0, nullptr, 0, 0, 0};
        WCHAR current[64] = {};
        item.pszText = current;
        item.cchTextMax = 64;
        SendMessageW(s.tab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        // Only a blank tab is filled in, so a title given in the page record wins over the
        // dialog's caption.
        if (current[0]) continue;
        std::u16string caption = look::TextOf(s.pages[i].window);
        item.pszText = caption.data();
        SendMessageW(s.tab, TCM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    // The callback and the premature pages may have changed the tab's style or visibility since
    // the first layout.
    Layout(s);
    return true;
}

}  // namespace

}  // namespace platform::controls

INT_PTR PropertySheetW(LPCPROPSHEETHEADERW header) {
    using namespace platform::controls;
    // Only an array of page records is accepted, which is what PSH_PROPSHEETPAGE says ppsp holds.
    if (!header || header->dwSize < sizeof(PROPSHEETHEADERW) || !(header->dwFlags & PSH_PROPSHEETPAGE) || !header->ppsp) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    EnsureClasses();
    Sheet s;
    s.header = *header;
    // All copies are in place before BuildSheet, because pages later receive pointers to these
    // records.
    for (UINT i = 0; i < header->nPages; ++i) {
        Page p;
        p.record = header->ppsp[i];
        s.pages.push_back(p);
    }
    HWND owner = platform::LocalOwner(header->hwndParent);
    // Remembered so that an owner which was already disabled is not enabled when the sheet closes.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    INT_PTR result = -1;
    if (BuildSheet(s)) {
        if (disableOwner) EnableWindow(owner, FALSE);
        const int start = (header->dwFlags & PSH_USEPSTARTPAGE) ? 0 : static_cast<int>(header->nStartPage);
        ShowWindow(s.window, SW_SHOW);
        // With three pages a start of 7 becomes 2. The inner max keeps the upper bound at 0 when
        // there are no pages, since clamp needs its bounds in order; ShowPage then ignores the
        // index.
        ShowPage(s, std::clamp(start, 0, std::max(0, static_cast<int>(s.pages.size()) - 1)));
        UpdateWindow(s.window);
        if (!platform::RunModalLoop(s.window, Done, &s) && !s.done) s.result = 0;
        result = s.result;
        // Done before the sheet is destroyed, so that activation can go back to the owner; a
        // disabled window cannot take it.
        if (disableOwner) EnableWindow(owner, TRUE);
    }
    // Reached after a failed build too. The window must go before this function returns, since it
    // points at s.
    if (s.window && IsWindow(s.window)) DestroyWindow(s.window);
    // After the window, because the title control was given this font.
    if (s.bold) DeleteObject(s.bold);
    if (s.fitted) DeleteObject(s.fitted);
    return result;
}
