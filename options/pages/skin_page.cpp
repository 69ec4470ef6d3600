/*
 * Lets the user choose a skin and its key font and previews the choice. OnInitDialog creates the
 * preview and fills the controls from the settings record. Picking a skin writes its name to the
 * record at once, while the font and switch controls reach it only through Apply on IDOK.
 * RefreshForSkin brings the picture and the preview switches in line with a skin. The other two
 * pages are reached through pointers that may be null: the language page supplies the codes to
 * check, and the numeric page is told that its pictures are stale.
 */
#include "options/pages/skin_page.h"

#include "foundation/string_list.h"
#include "keyboard/files/skin_description.h"
#include "keyboard/files/skin_files.h"
#include "options/framework/shell_services.h"
#include "options/framework/texts.h"
#include "options/pages/language_page.h"
#include "options/pages/numeric_page.h"
#include "options/pages/options_sheet.h"

namespace {

constexpr UINT kGetMoreSkins = 2014;
constexpr WORD kSheetTemplate = 110;
// The font sizes offered, in points before the border scale.
constexpr int kSmallestListed = 8;
constexpr int kLargestListed = 25;
constexpr int kSmallestStored = 6;
constexpr int kLargestStored = 40;
// Dispatching waiting messages is not nested deeper than this.
constexpr int kDispatchDepth = 3;
// Shared by nested calls: a dispatched message can lead back into OnSkinPicked and so into another
// message loop, and this count limits how deep that goes.
int dispatchDepth = 0;

void DispatchWaitingMessages() {
    if (dispatchDepth >= kDispatchDepth) return;
    ++dispatchDepth;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    --dispatchDepth;
}

int AddFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM list) {
    SendMessageW(reinterpret_cast<HWND>(list), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font->lfFaceName));
    return 1;
}

void SetNumber(HWND control, int value) {
    WCHAR text[16];
    StringCchPrintfW(text, 16, u"%d", value);
    SetWindowTextW(control, text);
}

}  // namespace

SkinPage::SkinPage(HWND ownerWindow, KeyboardSettings* sharedSettings, NumericPage* sameSheetNumeric,
                   LanguagePage* sameSheetLanguage, BOOL wizard)
    : OptionsPage(ownerWindow, wizard ? 123 : kSheetTemplate, wizard ? IDS_WIZARD_TITLE : IDS_OPTIONS_TITLE,
                  sharedSettings),
      numericPage(sameSheetNumeric),
      languagePage(sameSheetLanguage) {
    // The language page gets a pointer to a member of this page, so it must not use it once this
    // page is gone.
    if (languagePage) languagePage->skinPreview = &preview;
}

void SkinPage::RefreshForSkin(const WCHAR* skin) {
    const BOOL zoom = SkinHasKeyZoom(skin);
    EnableWindow(GetDlgItem(window, IDC_BUTTON_PREVIEW), zoom);
    EnableWindow(GetDlgItem(window, IDC_PREVIEW_MIDDLE), zoom);
    const WCHAR* primary = languagePage ? languagePage->SelectedLanguageCode(0) : nullptr;
    const WCHAR* secondary = languagePage ? languagePage->SelectedLanguageCode(1) : nullptr;
    const BOOL shown = preview.LoadSkinPreview(skin, kModeDefault, primary, secondary);
    ShowWindow(preview.window, shown ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(window, IDC_NO_PREVIEW), shown ? SW_HIDE : SW_SHOW);
}

void SkinPage::FillSkinList() {
    HWND list = GetDlgItem(window, IDC_SKIN_LIST);
    if (!list) return;
    StringList skins;
    ListSkins(&skins);
    for (int i = 0; i < skins.count; ++i) {
        const WCHAR* name = skins.Item(i);
        if (!name) continue;
        const LRESULT index = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // The stored skin is matched without regard to case. If it is no longer among the skins,
        // nothing is selected and no picture is loaded here.
        if (_wcsicmp(name, settings->skin) == 0) {
            SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
            RefreshForSkin(name);
        }
    }
    // OnSkinPicked takes the last entry of the sheet's list for this one, so no skin may be added
    // after it. The wizard's list holds skins only.
    if (templateId == kSheetTemplate)
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadSharedText(kGetMoreSkins, nullptr)));
}

void SkinPage::FillFontLists() {
    const int b = GetSystemMetrics(SM_CXBORDER);
    if (HWND sizes = GetDlgItem(window, IDC_FONT_SIZE)) {
        // Sizes are shown multiplied by the border width b but stored negative and unscaled. With
        // b = 2 the list runs from 16 to 50, and a stored -12 is shown as 24.
        for (int n = kSmallestListed; n <= kLargestListed; ++n) {
            WCHAR text[16];
            StringCchPrintfW(text, 16, u"%d", n * b);
            SendMessageW(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
        SetNumber(sizes, -settings->fontSize * b);
    }
    if (HWND faces = GetDlgItem(window, IDC_FONT_FACE)) {
        HDC dc = GetDC(faces);
        EnumFontsW(dc, nullptr, AddFace, reinterpret_cast<LPARAM>(faces));
        ReleaseDC(faces, dc);
        const LRESULT index =
            SendMessageW(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(settings->fontFace));
        // A stored face that is not in the list gives CB_ERR, which is negative, and no face is
        // selected.
        if (index >= 0) SendMessageW(faces, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

BOOL SkinPage::OnInitDialog() {
    RECT below = {};
    GetWindowRect(GetDlgItem(window, IDC_PREVIEW_MIDDLE), &below);
    const int top = below.bottom + 3 * GetSystemMetrics(SM_CYBORDER);
    // The band is in screen coordinates: with the switch ending at y = 200 and borders of 1, it
    // runs from 203 to 283. The preview has to exist before FillSkinList, which loads the stored
    // skin's picture into it.
    const RECT band = {0, top, GetSystemMetrics(SM_CXSCREEN), top + 80 * GetSystemMetrics(SM_CXBORDER)};
    preview.Create(window, &band);
    FillSkinList();
    FillFontLists();
    CheckButton(IDC_BUTTON_PREVIEW, settings->buttonPreview ? 1 : 0);
    CheckButton(IDC_PREVIEW_MIDDLE, settings->buttonPreviewMiddle ? 1 : 0);
    CheckButton(IDC_FONT_BOLD, settings->bold ? 1 : 0);
    CheckButton(IDC_FONT_CLEARTYPE, settings->clearType ? 1 : 0);
    return OptionsPage::OnInitDialog();
}

void SkinPage::OnSkinPicked() {
    HWND list = GetDlgItem(window, IDC_SKIN_LIST);
    const int selected = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
    if (selected < 0) return;
    const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    if (templateId == kSheetTemplate && selected == count - 1) {
        PostMessageW(owner, WM_COMMAND, IDM_GET_MORE_SKINS, 0);
        return;
    }
    WCHAR name[MAX_PATH] = {};
    // CB_GETLBTEXT takes no buffer size, so a text that would not fit into name with its
    // terminator is turned away first.
    if (SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0) >= MAX_PATH) return;
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(name));
    StringCchCopyNW(settings->skin, kSettingChars, name, kSettingChars - 1);
    INT size = 9;
    BOOL bold = TRUE, clearType = TRUE;
    if (ReadSkinFont(name, &size, &bold, &clearType)) {
        // The skin's size is for small screens; large ones show it doubled.
        if (GetSystemMetrics(SM_CXSCREEN) >= 480 || GetSystemMetrics(SM_CYSCREEN) >= 480) size *= 2;
        if (HWND sizes = GetDlgItem(window, IDC_FONT_SIZE)) SetNumber(sizes, size);
        CheckButton(IDC_FONT_BOLD, bold ? 1 : 0);
        CheckButton(IDC_FONT_CLEARTYPE, clearType ? 1 : 0);
    }
    // Waiting messages, such as repaints, are handled before the loading below holds up the
    // thread.
    DispatchWaitingMessages();
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    RefreshForSkin(name);
    if (numericPage) numericPage->previewsPending = TRUE;
    SetCursor(previous);
}

void SkinPage::Apply() {
    // The wizard has no font controls. Without these checks, a missing control would be stored as
    // an unchecked box or an empty face name.
    if (GetDlgItem(window, IDC_FONT_BOLD)) settings->bold = IsButtonChecked(IDC_FONT_BOLD);
    if (GetDlgItem(window, IDC_FONT_CLEARTYPE)) settings->clearType = IsButtonChecked(IDC_FONT_CLEARTYPE);
    settings->buttonPreview = IsButtonChecked(IDC_BUTTON_PREVIEW);
    settings->buttonPreviewMiddle = IsButtonChecked(IDC_PREVIEW_MIDDLE);
    if (GetDlgItem(window, IDC_FONT_SIZE)) {
        const int b = GetSystemMetrics(SM_CXBORDER);
        WCHAR text[kSettingChars] = {};
        GetDlgItemTextW(window, IDC_FONT_SIZE, text, kSettingChars);
        WCHAR* end = nullptr;
        const LONG n = wcstol(text, &end, 10);
        // Out of range or no number: the stored size stays.
        if (end != text && n >= kSmallestStored * b && n <= kLargestStored * b) settings->fontSize = -(n / b);
    }
    if (GetDlgItem(window, IDC_FONT_FACE)) GetDlgItemTextW(window, IDC_FONT_FACE, settings->fontFace, kSettingChars);
}

BOOL SkinPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    // Apply only fills the shared record; IDOK then goes on to the base class through the return
    // below.
    case IDOK: Apply(); break;
    case IDC_SKIN_LIST:
        if (HIWORD(wParam) == CBN_SELCHANGE) OnSkinPicked();
        break;
    case IDC_BUTTON_PREVIEW:
        EnableWindow(GetDlgItem(window, IDC_PREVIEW_MIDDLE), IsButtonChecked(IDC_BUTTON_PREVIEW));
        break;
    case IDM_HELP: LaunchHelp(HELP_FILE, u"OptSkin"); return FALSE;
    default: break;
    }
    return OptionsPage::OnCommand(wParam, lParam);
}
