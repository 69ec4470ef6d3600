/*
 * Fills two language lists from the catalogue and writes a choice to the shared settings as soon
 * as it is made. Each entry carries its two-character code packed into the item data, so a
 * selection is turned back into a code without consulting the catalogue again. After a change the
 * skin preview, if one has been given, checks the code.
 */
#include "options/pages/language_page.h"

#include <cstring>

#include "foundation/ini_file.h"
#include "options/framework/shell_services.h"
#include "options/framework/texts.h"
#include "options/pages/preview_control.h"

namespace {

constexpr UINT kNone = 2009;
constexpr int kNameChars = 32;

// Undoes LanguageCodeData and needs room for three characters. 0x006E0065 gives "en"; 0, the data
// of the "none" entry, gives an empty string.
void CodeOfData(LPARAM data, WCHAR* code) {
    const DWORD value = static_cast<DWORD>(data);
    code[0] = static_cast<WCHAR>(value & 0xFFFF);
    code[1] = static_cast<WCHAR>(value >> 16);
    code[2] = 0;
}

int ListAdd(HWND list, const WCHAR* text, LPARAM data) {
    const int index = static_cast<int>(SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    if (index >= 0) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
    return index;
}

}  // namespace

LanguagePage::LanguagePage(HWND ownerWindow, KeyboardSettings* sharedSettings, BOOL wizard)
    : OptionsPage(ownerWindow, wizard ? 124 : 109, wizard ? IDS_WIZARD_TITLE : IDS_OPTIONS_TITLE, sharedSettings),
      skinPreview(nullptr),
      selectedCodes{} {}

BOOL LanguagePage::OnInitDialog() {
    HWND primary = GetDlgItem(window, IDC_PRIMARY_LANGUAGE);
    HWND secondary = GetDlgItem(window, IDC_SECONDARY_LANGUAGE);
    if (primary && secondary) {
        // Selected before the catalogue is read, so it stays selected when no entry matches the
        // stored secondary language. Only the secondary list has this entry.
        const int none = ListAdd(secondary, LoadSharedText(kNone, nullptr), 0);
        SendMessageW(secondary, CB_SETCURSEL, static_cast<WPARAM>(none), 0);
    }
    FillFromCatalogue(primary, secondary);
    return OptionsPage::OnInitDialog();
}

// When the catalogue or its code list cannot be read, the lists stay as they are and no error is
// shown.
void LanguagePage::FillFromCatalogue(HWND primary, HWND secondary) {
    WCHAR path[MAX_PATH];
    if (!GetLanguageFilePath(path, u"Languages.ini")) return;
    IniFile catalogue;
    if (!catalogue.Load(path)) return;
    // Only the entries before the first section count.
    const char* codes = catalogue.GetString(nullptr, "Languages");
    if (!codes) return;
    size_t left = std::strlen(codes);
    // Takes two characters at a time and skips a comma after them, so "en,de" and "ende" both give
    // "en" and "de". A single character left at the end is ignored. Codes without a name in the
    // catalogue are passed over.
    while (left >= 2) {
        const char key[3] = {codes[0], codes[1], 0};
        if (const char* name = catalogue.GetString(nullptr, key)) {
            // The conversion fails outright on a name longer than the
            // buffer, so the name is cut first; one byte is one character in
            // the device's code page.
            WCHAR shown[kNameChars] = {};
            const int length = static_cast<int>(strnlen(name, kNameChars - 1));
            const int converted = length > 0 ? MultiByteToWideChar(CP_ACP, 0, name, length, shown, kNameChars - 1) : 0;
            shown[converted > 0 ? converted : 0] = 0;
            // Widened through unsigned char, because a signed char above 0x7F would be
            // sign-extended: 0xE4 has to become 0x00E4, not 0xFFE4.
            const WCHAR code[3] = {static_cast<WCHAR>(static_cast<unsigned char>(key[0])),
                                   static_cast<WCHAR>(static_cast<unsigned char>(key[1])), 0};
            const LPARAM data = LanguageCodeData(code[0], code[1]);
            // The two indexes are kept apart because the secondary list already holds the "none"
            // entry, which shifts its positions.
            const int first = ListAdd(primary, shown, data);
            const int second = ListAdd(secondary, shown, data);
            if (_wcsicmp(code, settings->primaryLanguage) == 0)
                SendMessageW(primary, CB_SETCURSEL, static_cast<WPARAM>(first), 0);
            if (_wcsicmp(code, settings->secondaryLanguage) == 0)
                SendMessageW(secondary, CB_SETCURSEL, static_cast<WPARAM>(second), 0);
        }
        const size_t step = left > 2 && codes[2] == ',' ? 3 : 2;
        codes += step;
        left -= step;
    }
}

// The result points into the page's own buffer, one for each list, and a later call for the same
// list can overwrite it. Before the first selection it is an empty string.
const WCHAR* LanguagePage::SelectedLanguageCode(int which) {
    WCHAR* code = selectedCodes[which ? 1 : 0];
    HWND list = GetDlgItem(window, which ? IDC_SECONDARY_LANGUAGE : IDC_PRIMARY_LANGUAGE);
    const int selected = list ? static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0)) : -1;
    if (selected >= 0) CodeOfData(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0), code);
    return code;
}

BOOL LanguagePage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if ((id == IDC_PRIMARY_LANGUAGE || id == IDC_SECONDARY_LANGUAGE) && HIWORD(wParam) == CBN_SELCHANGE) {
        HWND list = GetDlgItem(window, id);
        const int selected = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
        if (selected >= 0) {
            WCHAR code[3];
            CodeOfData(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0), code);
            // An empty code is stored too, which is how the secondary language is switched off.
            // Filling the lists does not come through here, since CB_SETCURSEL raises no
            // CBN_SELCHANGE.
            StringCchCopyW(id == IDC_PRIMARY_LANGUAGE ? settings->primaryLanguage : settings->secondaryLanguage,
                           kSettingChars, code);
            if (skinPreview) skinPreview->CheckLanguageCompatibility(code);
        }
    } else if (id == IDM_HELP) {
        LaunchHelp(HELP_FILE, u"OptLanguage");
        return FALSE;
    }
    return OptionsPage::OnCommand(wParam, lParam);
}
