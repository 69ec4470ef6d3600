// The Language page: the primary and the secondary language of the text
// keyboard, offered from the catalogue "Languages.ini". A choice that the
// skin declares unfit is warned about through the skin preview.
#pragma once

#include "options/framework/options_page.h"

class PreviewControl;

// Controls of templates 109 (options sheet) and 124 (wizard).
#define IDC_PRIMARY_LANGUAGE 1006
#define IDC_SECONDARY_LANGUAGE 998

enum { kLanguageCodeChars = 3 };

class LanguagePage : public OptionsPage {
public:
    LanguagePage(HWND ownerWindow, KeyboardSettings* sharedSettings, BOOL wizard);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The code selected in the primary (0) or secondary (1) list; "" for
    // "< None >"; the previous answer while nothing is selected.
    const WCHAR* SelectedLanguageCode(int which);

    // The skin page's preview, given when that page is built.
    PreviewControl* skinPreview;

private:
    void FillFromCatalogue(HWND primary, HWND secondary);
    WCHAR selectedCodes[2][kLanguageCodeChars];
};

// A code as list item data: the first character low, the second high.
inline LPARAM LanguageCodeData(WCHAR first, WCHAR second) {
    return static_cast<LPARAM>(static_cast<DWORD>(first) | (static_cast<DWORD>(second) << 16));
}
