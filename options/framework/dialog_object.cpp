/*
 * Gives dialogs their common behaviour: HandleMessage turns window messages into calls of the
 * virtual hooks, lays out the heading and separator lines, and ends the dialog. Commands from
 * controls first pass the input panel rule, which remembers the focused text control in classWord.
 * Destruction runs in two steps, WM_DESTROY and then WM_OBJECT_FINAL, after which a modeless
 * object deletes itself. All dialog objects share one bold font, freed with the last of them.
 */
#include "options/framework/dialog_object.h"

#include "options/framework/shell_services.h"

namespace {

// The count of live dialog objects and the bold font they share.
int liveDialogObjects = 0;
// Controls do not own a font they are given by WM_SETFONT, so it has to outlive the dialogs that
// use it.
HFONT sharedBoldFont = nullptr;

constexpr COLORREF kTitleColour = 0x009C0000;  // RGB(0, 0, 156)

// The first dialog that asks decides the face and size; later ones get the same font whatever
// their own is.
HFONT BoldFontFor(HWND dialog) {
    if (sharedBoldFont) return sharedBoldFont;
    LOGFONTW font = {};
    const int border = GetSystemMetrics(SM_CXBORDER);
    HGDIOBJ dialogFont = reinterpret_cast<HGDIOBJ>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    if (dialogFont) {
        GetObjectW(dialogFont, sizeof(font), &font);
    } else {
        GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(font), &font);
        font.lfHeight += border;
    }
    font.lfWeight = 700;
    // A negative lfHeight gives the character height, so adding 1 turns -13 into -12, a slightly
    // smaller face.
    if (border > 1) font.lfHeight += 1;
    sharedBoldFont = CreateFontIndirectW(&font);
    return sharedBoldFont;
}

bool IsSeparator(HWND dialog, HWND control) {
    const int id = GetDlgCtrlID(control);
    // GetDlgItem finds the first child with an id, so a second control with the same id is not
    // taken for a separator.
    return GetDlgItem(dialog, id) == control && id >= IDC_FIRST_SEPARATOR && id <= IDC_LAST_SEPARATOR;
}

}  // namespace

bool IsTextControl(HWND control) {
    if (!control || !IsWindowEnabled(control)) return false;
    WCHAR className[12] = {};
    GetClassNameW(control, className, 12);
    const LONG_PTR style = GetWindowLongW(control, GWL_STYLE);
    if (_wcsicmp(className, u"edit") == 0) return !(style & ES_READONLY);
    // The low two bits hold the combo box type; 3 is CBS_DROPDOWNLIST, which has no edit field.
    if (_wcsicmp(className, u"combobox") == 0) return (style & 3) != 3;
    return false;
}

DialogObject::DialogObject(HWND ownerWindow, WORD dialogTemplate)
    : owner(ownerWindow),
      titleControl(nullptr),
      titleLine(nullptr),
      modeless(FALSE),
      templateId(dialogTemplate),
      lastWidth(-1),
      lastHeight(-1) {
    ++liveDialogObjects;
}

DialogObject::~DialogObject() {
    if (--liveDialogObjects == 0 && sharedBoldFont) {
        DeleteObject(sharedBoldFont);
        sharedBoldFont = nullptr;
    }
}

void DialogObject::OnFinalMessage() {
    // A modal object belongs to its caller; a modeless one must have been made with new.
    if (modeless) delete this;
}

void DialogObject::OnDestroy() { SetSipVisible(window, FALSE); }

// Example: focus on an edit box stores it in classWord and raises the panel. A later command from
// a button differs from the stored control, so classWord is cleared and the panel lowered. Had the
// command come from another text control, that one would be stored and the panel left as it is.
void DialogObject::ApplyInputPanelRule(WPARAM wParam, HWND control) {
    const UINT code = HIWORD(wParam);
    WCHAR className[12] = {};
    GetClassNameW(control, className, 12);
    const bool combo = _wcsicmp(className, u"combobox") == 0;
    // The notification codes of edit and combo boxes are numbered separately, so the class must be
    // known before a code can be read as a focus notice.
    if (IsTextControl(control) && ((code == CBN_SETFOCUS && combo) || (code == EN_SETFOCUS && !combo))) {
        classWord = reinterpret_cast<UINT_PTR>(control);
        if (!IsSipUp()) SetSipVisible(window, TRUE);
    }
    const HWND remembered = reinterpret_cast<HWND>(classWord);
    if (remembered && control != remembered) {
        classWord = 0;
        if (IsTextControl(control))
            classWord = reinterpret_cast<UINT_PTR>(control);
        else if (IsSipUp())
            SetSipVisible(window, FALSE);
    }
}

LRESULT DialogObject::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND self = window;
    switch (message) {
    case WM_DESTROY:
        OnDestroy();
        DefWindowProcW(self, WM_DESTROY, wParam, lParam);
        // The final message can delete this object, so nothing after it may touch a member.
        SendMessageW(self, WM_OBJECT_FINAL, 0, 0);
        return 0;
    case WM_TITLE_QUERY: SetWindowLongW(self, DWL_MSGRESULT, 0); return 1;
    case WM_SIZE:
    case WM_SETTINGCHANGE: {
        if (message == WM_SIZE && wParam == SIZE_MINIMIZED) return 0;
        if (message == WM_SIZE || wParam == SETTINGCHANGE_RESET) {
            RECT client = {};
            GetClientRect(self, &client);
            // Both sizes start at -1, so the first size always lays out; after that only a real
            // change does.
            if (client.right != lastWidth || client.bottom != lastHeight) {
                lastWidth = client.right;
                lastHeight = client.bottom;
                LayoutControls();
            }
        }
        if (message == WM_SIZE) return 0;
        return OnSettingChange(wParam, lParam);
    }
    case WM_CLOSE: EndModal(IDCANCEL); return 0;
    case WM_NOTIFY: {
        LRESULT notifyResult = 0;
        if (!OnNotify(wParam, lParam, &notifyResult)) return 0;
        // A dialog procedure returns just whether it handled the message; the result proper goes
        // through DWL_MSGRESULT.
        SetWindowLongW(self, DWL_MSGRESULT, notifyResult);
        return 1;
    }
    case WM_HELP: SendMessageW(self, WM_COMMAND, IDM_HELP, 0); return 1;
    case WM_COMMAND:
        if (lParam) ApplyInputPanelRule(wParam, reinterpret_cast<HWND>(lParam));
        return OnCommand(wParam, lParam);
    case WM_INITMENUPOPUP: OnInitMenuPopup(reinterpret_cast<HMENU>(wParam)); return 0;
    case WM_CTLCOLORSTATIC: {
        const HWND control = reinterpret_cast<HWND>(lParam);
        // WM_CTLCOLORSTATIC is an exception to that: the brush is returned directly. The lines are
        // static controls, so the brush that fills them gives them their colour.
        if (control && control == titleControl) {
            SetTextColor(reinterpret_cast<HDC>(wParam), kTitleColour);
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_STATIC));
        }
        if (control && (control == titleLine || IsSeparator(self, control)))
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOWFRAME));
        return 0;
    }
    case WM_OBJECT_FINAL:
        // The link is cut before OnFinalMessage, because the object may be gone when that returns.
        if (self) SetWindowLongW(self, GWL_USERDATA, 0);
        window = nullptr;
        OnFinalMessage();
        return 0;
    default: return 0;
    }
}

BOOL DialogObject::OnCommand(WPARAM wParam, LPARAM) {
    int id = LOWORD(wParam);
    if (id == IDM_HELP) return FALSE;
    if (id == 702) id = IDOK;
    // EndModal may delete a modeless object, so only the constant return follows it.
    if (id == IDOK || id == IDCANCEL || id == 8) EndModal(id);
    return FALSE;
}

// With a border of 1 and a heading 16 high, the heading covers 5 to 21 and the line is put at 23.
// The line is a child window and goes with the dialog. A template without a heading gets neither
// font nor line.
BOOL DialogObject::OnInitDialog() {
    titleControl = GetDlgItem(window, IDC_TITLE);
    if (!titleControl) return TRUE;
    SetBoldFont(IDC_TITLE);
    const int border = GetSystemMetrics(SM_CXBORDER);
    RECT title = {};
    GetWindowRect(titleControl, &title);
    const int height = title.bottom - title.top;
    SetWindowPos(titleControl, nullptr, 8 * border, 5 * border, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    titleLine = CreateWindowExW(0, u"static", u"", WS_CHILD | WS_VISIBLE, 0, height + 7 * border,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYBORDER), window, nullptr,
                                resourceInstance, nullptr);
    return TRUE;
}

// Each line keeps its vertical position and is stretched over the screen's width. Separators must
// be numbered without gaps from IDC_FIRST_SEPARATOR, as the loop stops at the first id that is
// missing.
void DialogObject::LayoutControls() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int thickness = GetSystemMetrics(SM_CYBORDER);
    auto lay = [&](HWND line) {
        RECT r = {};
        GetWindowRect(line, &r);
        POINT top = {r.left, r.top};
        ScreenToClient(window, &top);
        MoveWindow(line, 0, top.y, width, thickness, TRUE);
        SendMessageW(line, STM_SETIMAGE, IMAGE_BITMAP, 0);
    };
    if (titleLine) lay(titleLine);
    for (int id = IDC_FIRST_SEPARATOR; id <= IDC_LAST_SEPARATOR; ++id) {
        HWND line = GetDlgItem(window, id);
        if (!line) break;
        lay(line);
    }
}

void DialogObject::EndModal(INT_PTR endResult) {
    if (modeless) {
        // Stored first, since DestroyWindow runs the whole destruction and can delete this object.
        result = endResult;
        DestroyWindow(window);
    } else {
        EndDialog(window, endResult);
    }
}

void DialogObject::SetBoldFont(int controlId) {
    SendDlgItemMessageW(window, controlId, WM_SETFONT, reinterpret_cast<WPARAM>(BoldFontFor(window)), TRUE);
}

void DialogObject::CheckButton(int itemId, int state) {
    const WPARAM check = state == 1 ? BST_CHECKED : state == 2 ? BST_INDETERMINATE : BST_UNCHECKED;
    SendDlgItemMessageW(window, itemId, BM_SETCHECK, check, 0);
}

BOOL DialogObject::IsButtonChecked(int itemId) {
    // An indeterminate button counts as not checked.
    return SendDlgItemMessageW(window, itemId, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
