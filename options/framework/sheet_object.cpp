/*
 * Runs a platform property sheet over a list of page objects that the sheet owns. Run builds one
 * record per page, with the page object in lParam, and blocks in PropertySheetW. Meanwhile
 * SheetCallback binds the sheet object to its window, and PageDialogProc binds each page at
 * WM_INITDIALOG, then routes its messages to the object. The callback receives no object of its
 * own, so runningSheet must be set before PropertySheetW is called. Notifications from the
 * platform become page commands, whose outcome is noted in the sheet's result and endFlags.
 */
#include "options/framework/sheet_object.h"

#include <new>

#include "options/framework/shell_services.h"
#include "options/framework/texts.h"

SheetObject* runningSheet = nullptr;

namespace {

constexpr DWORD kSheetFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | PSH_MAXIMIZE;  // 0x2108

// The element is the address of a slot that holds the page pointer, hence the extra dereference.
void DestroyPage(void* element) { delete *static_cast<OptionsPage**>(element); }

// Falls back on runningSheet when the parent window has no sheet object bound to it.
SheetObject* SheetOfPage(HWND pageWindow) {
    auto* sheet = dynamic_cast<SheetObject*>(ObjectOfWindow(GetParent(pageWindow)));
    return sheet ? sheet : runningSheet;
}

// A set window marks the page as initialised, so creation, first size and activation may all call
// this. It is set before OnInitDialog, which needs it to find the controls.
void InitialisePage(OptionsPage* page, HWND pageWindow) {
    if (page->window) return;
    page->window = pageWindow;
    page->OnInitDialog();
}

INT_PTR OnPageNotify(OptionsPage* page, HWND pageWindow, WPARAM wParam, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    SheetObject* sheet = SheetOfPage(pageWindow);
    switch (header->code) {
    case PSN_SETACTIVE: {
        if (sheet) sheet->currentPageTemplate = page->templateId;
        InitialisePage(page, pageWindow);
        if (IsSipUp()) SetSipVisible(pageWindow, FALSE);
        // The heading control belongs to the sheet window, so each activated page writes its own
        // heading there.
        HWND title = GetDlgItem(GetParent(pageWindow), IDC_SHEET_TITLE);
        WCHAR heading[128] = {};
        if (title && page->HandleMessage(WM_TITLE_QUERY, 0, reinterpret_cast<LPARAM>(heading)))
            SetWindowTextW(title, heading);
        return ObjectWindowProc(pageWindow, WM_NOTIFY, wParam, lParam);
    }
    case PSN_APPLY:
        // Called directly, so the return value of the page's OnCommand decides whether the sheet
        // is marked as ended with 1.
        if (page->HandleMessage(WM_COMMAND, IDOK, 0) && sheet) {
            sheet->result = 1;
            sheet->endFlags |= END_FLAG_PAGE_ENDED;
        }
        return 0;
    case PSN_HELP: page->HandleMessage(WM_COMMAND, IDM_HELP, 0); return 0;
    case PSN_QUERYCANCEL:
        page->HandleMessage(WM_COMMAND, IDCANCEL, 0);
        if (sheet) {
            sheet->result = 2;
            sheet->endFlags |= END_FLAG_PAGE_ENDED;
        }
        return 0;
    default: return ObjectWindowProc(pageWindow, WM_NOTIFY, wParam, lParam);
    }
}

}  // namespace

SheetObject::SheetObject(HWND ownerWindow, UINT captionId)
    : pageList(sizeof(OptionsPage*), DestroyPage), owner(ownerWindow), captionStringId(captionId),
      currentPageTemplate(0) {
    pageList.growStep = 20;
}

SheetObject::~SheetObject() { pageList.Clear(); }

// Ownership passes with the call: if the list cannot grow, the page is deleted here, so the caller
// must not rely on its pointer afterwards.
void SheetObject::AddPage(OptionsPage* page) {
    if (!page) return;
    auto* slot = static_cast<OptionsPage**>(pageList.Append(1));
    if (slot)
        *slot = page;
    else
        delete page;
}

// The window is the platform's own, so its previous procedure still has to see the change.
LRESULT SheetObject::OnSettingChange(WPARAM wParam, LPARAM lParam) {
    return previousProc ? CallWindowProcW(previousProc, window, WM_SETTINGCHANGE, wParam, lParam) : 0;
}

BOOL SheetObject::OnCommand(WPARAM, LPARAM) { return FALSE; }

BOOL SheetObject::OnInitDialog() { return TRUE; }

BOOL SheetObject::Run(WORD startTemplate, BOOL deferInit) {
    // A 1 here keeps PageDialogProc from initialising pages at their creation; they then wait for
    // their first size or activation.
    classWord = deferInit ? 1 : 0;
    currentPageTemplate = 0;
    const int count = pageList.count;
    PROPSHEETPAGE* pages = count > 0 ? new (std::nothrow) PROPSHEETPAGE[static_cast<size_t>(count)]() : nullptr;
    if (count > 0 && !pages) return FALSE;
    UINT startPage = 0;
    bool startFound = false;
    for (int i = 0; i < count; ++i) {
        OptionsPage* page = PageAt(i);
        pages[i].dwSize = sizeof(PROPSHEETPAGE);
        pages[i].dwFlags = PSP_PREMATURE;
        pages[i].hInstance = resourceInstance;
        pages[i].pszTemplate = MAKEINTRESOURCEW(page->templateId);
        pages[i].pfnDlgProc = PageDialogProc;
        pages[i].lParam = reinterpret_cast<LPARAM>(page);
        // The flag is needed because 0 is a valid index. With templates 101, 102 and 103, a start
        // of 102 gives page 1 and an unknown one gives page 0; of duplicates the first wins.
        if (!startFound && page->templateId == startTemplate) {
            startPage = static_cast<UINT>(i);
            startFound = true;
        }
    }
    PROPSHEETHEADER header = {};
    header.dwSize = sizeof(header);
    header.dwFlags = kSheetFlags;
    header.hwndParent = owner;
    header.hInstance = resourceInstance;
    header.nPages = static_cast<UINT>(count);
    header.nStartPage = startPage;
    header.ppsp = pages;
    header.pfnCallback = SheetCallback;
    // Saved and put back, so that a sheet run from within another leaves the outer one current
    // again.
    SheetObject* outer = runningSheet;
    runningSheet = this;
    const INT_PTR ended = PropertySheetW(&header);
    runningSheet = outer;
    delete[] pages;
    // The owner may have been destroyed while the sheet was up.
    if (owner && IsWindow(owner)) {
        SetFocus(owner);
        if (GetForegroundWindow() != owner) SetForegroundWindow(owner);
    }
    // A failure, reported as -1, counts as not OK.
    return ended == 1;
}

int SheetCallback(HWND sheetWindow, UINT code, LPARAM lParam) {
    SheetObject* sheet = runningSheet;
    switch (code) {
    case PSCB_INITIALIZED: {
        HWND tabs = GetDlgItem(sheetWindow, IDC_SHEET_TAB);
        if (tabs) SetWindowLongW(tabs, GWL_STYLE, GetWindowLongW(tabs, GWL_STYLE) | TCS_BOTTOM);
        if (!sheet || !sheet->Attach(sheetWindow)) return 0;
        sheet->OnInitDialog();
        // OnInitDialog may already have made a menu bar; the default one is only for sheets
        // without.
        if (!sheet->menuBar) sheet->CreateMenuBar(0, FALSE);
        return 0;
    }
    case PSCB_GETVERSION: return 0x20C;
    case PSCB_GETTITLE:
        if (!sheet || !lParam) return 0;
        // The sheet object is asked first; the caption string, cut to 62 characters by LoadText,
        // serves when it gives no title.
        if (sheet->HandleMessage(WM_TITLE_QUERY, 0, lParam)) return 1;
        if (sheet->captionStringId) {
            LoadText(sheet->captionStringId, reinterpret_cast<WCHAR*>(lParam), 64, nullptr);
            return 1;
        }
        return 0;
    case PSCB_GETLINKTEXT: return 0;
    default: return 0;
    }
}

INT_PTR PageDialogProc(HWND pageWindow, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* page = dynamic_cast<OptionsPage*>(ObjectOfWindow(pageWindow));
    switch (message) {
    case WM_INITDIALOG: {
        const auto* record = reinterpret_cast<const PROPSHEETPAGE*>(lParam);
        if (!record || !record->lParam) return TRUE;
        page = reinterpret_cast<OptionsPage*>(record->lParam);
        // Stored as a WindowObject pointer, the common base from which the dynamic_cast above gets
        // back to the page.
        SetWindowLongW(pageWindow, GWL_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<WindowObject*>(page)));
        SheetObject* sheet = SheetOfPage(pageWindow);
        if (sheet && sheet->window && sheet->classWord == 0) InitialisePage(page, pageWindow);
        return TRUE;
    }
    case WM_SIZE:
        // Must come before the message is passed on, because laying out the lines needs window and
        // the controls found by OnInitDialog.
        if (page) InitialisePage(page, pageWindow);
        break;
    case WM_NOTIFY:
        if (page && lParam) return OnPageNotify(page, pageWindow, wParam, lParam);
        break;
    default: break;
    }
    // Before its object is bound a page has nothing to say.
    if (!page) return FALSE;
    return ObjectWindowProc(pageWindow, message, wParam, lParam);
}
