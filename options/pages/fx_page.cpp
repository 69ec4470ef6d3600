/*
 * Reads the Fx texts into one buffer owned by the page, lists them and lets the user edit the
 * selected one. The list index doubles as the text index, so the list must keep the buffer's
 * order. The stored form ends a line with a lone CR while the edit box needs CR LF, so
 * ExpandLineBreaks converts on the way in and SanitizeFxText on the way back. An update runs from
 * the edit box through the buffer to the store and then into the list.
 */
#include "options/pages/fx_page.h"

#include <new>

#include "options/framework/shell_services.h"
#include "options/framework/texts.h"

// Works in place because the write position never passes the read position. For example "a", CR,
// LF, "b" becomes "a", CR, "b", and a tab becomes a space.
void SanitizeFxText(WCHAR* text) {
    if (!text) return;
    int from = 0, to = 0;
    while (from < kFxTextChars && text[from]) {
        WCHAR c = text[from++];
        if (c == u'\r') {
            if (from < kFxTextChars && text[from] == u'\n') ++from;
        } else if (c < 32) {
            c = u' ';
        }
        text[to++] = c;
    }
    // Whatever lies beyond the first 512 characters moves up unchanged.
    while (text[from]) text[to++] = text[from++];
    text[to] = 0;
}

void ExpandLineBreaks(HWND edit, const WCHAR* text) {
    if (!text) text = u"";
    const size_t length = wcslen(text);
    // Sized for a text made of CRs alone, which doubles. For "a", CR, "b" it reserves 7 places and
    // fills 5, terminator included.
    WCHAR* expanded = new (std::nothrow) WCHAR[2 * length + 1];
    if (!expanded) return;
    size_t n = 0;
    for (size_t i = 0; i < length; ++i) {
        expanded[n++] = text[i];
        if (text[i] == u'\r') expanded[n++] = u'\n';
    }
    expanded[n] = 0;
    SetWindowTextW(edit, expanded);
    delete[] expanded;
}

// The allocation can fail and leave texts null, so OnInitDialog and OnCommand test it before they
// touch a text.
FxPage::FxPage(HWND ownerWindow, KeyboardSettings* sharedSettings)
    : OptionsPage(ownerWindow, 108, IDS_OPTIONS_TITLE, sharedSettings),
      texts(new (std::nothrow) WCHAR[kFxPageTexts * kFxTextChars]()), hasText() {}

FxPage::~FxPage() { delete[] texts; }

WCHAR* FxPage::ReadStoredText(int index) {
    WCHAR* text = TextAt(index);
    // Stored texts are numbered from 1, the buffer from 0.
    hasText[index] = ReadFxText(index + 1, text, kFxTextChars) != 0;
    if (!hasText[index]) StringCchPrintfW(text, kFxTextChars, u"-- Text %d --", index + 1);
    SanitizeFxText(text);
    return text;
}

void FxPage::ShowInEdit(int index) {
    // A placeholder only names the line: typing into it would keep it.
    ExpandLineBreaks(GetDlgItem(window, IDC_FX_EDIT), hasText[index] ? TextAt(index) : u"");
}

BOOL FxPage::OnInitDialog() {
    HWND list = GetDlgItem(window, IDC_FX_LIST);
    HWND edit = GetDlgItem(window, IDC_FX_EDIT);
    for (int i = 1; texts && i <= kFxPageTexts; ++i) {
        WCHAR* text = ReadStoredText(i - 1);
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // Selecting by message raises no LBN_SELCHANGE, so the first text has to be put into the
        // edit box here.
        if (i == 1) {
            ShowInEdit(0);
            SendMessageW(edit, EM_LIMITTEXT, kFxEditLimit, 0);
        }
    }
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    return OptionsPage::OnInitDialog();
}

BOOL FxPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int selected = static_cast<int>(SendDlgItemMessageW(window, IDC_FX_LIST, LB_GETCURSEL, 0, 0));
    // Without a selection LB_GETCURSEL gives -1, which must not become a buffer index.
    const bool known = texts && selected >= 0 && selected < kFxPageTexts;
    if (id == IDC_FX_LIST && HIWORD(wParam) == LBN_SELCHANGE) {
        if (known) ShowInEdit(selected);
        return TRUE;
    }
    if (id == IDC_FX_UPDATE && known) {
        WCHAR* text = TextAt(selected);
        GetDlgItemTextW(window, IDC_FX_EDIT, text, kFxTextChars - 1);
        text[kFxTextChars - 2] = 0;
        SanitizeFxText(text);
        // Without the Fx key nothing is stored; the list keeps the edit. A
        // write the device refused (a full disk) is said and can be tried
        // again; given up, the list shows the stored text again and the box
        // keeps what was typed.
        bool stored = WriteFxText(selected + 1, text) || !FxKeyExists();
        while (!stored && ShowMessage(window, MB_TOPMOST | MB_ICONERROR | MB_RETRYCANCEL, IDS_ERROR_CAPTION,
                                      IDS_FX_TEXT_NOT_SAVED, selected + 1) == IDRETRY)
            stored = WriteFxText(selected + 1, text);
        if (stored) hasText[selected] = TRUE;
        else ReadStoredText(selected);
        // A list box item cannot be rewritten, so it is replaced at the same index and selected
        // again. The pointer still names the same buffer, which ReadStoredText may just have
        // refilled.
        HWND list = GetDlgItem(window, IDC_FX_LIST);
        SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
        SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
        return TRUE;
    }
    if (id == IDM_HELP) {
        LaunchHelp(HELP_FILE, u"OptFx");
        return FALSE;
    }
    return OptionsPage::OnCommand(wParam, lParam);
}
