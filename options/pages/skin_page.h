// The Skin page: the skin with its picture, the key font (face, size, bold,
// ClearType) and the key preview switches. The wizard's first step is the
// same page without the font controls.
#pragma once

#include "options/framework/options_page.h"
#include "options/pages/preview_control.h"

class LanguagePage;
class NumericPage;

// Controls of templates 110 (options sheet) and 123 (wizard).
#define IDC_FONT_FACE 991
#define IDC_FONT_SIZE 993
#define IDC_FONT_BOLD 994
#define IDC_FONT_CLEARTYPE 995
#define IDC_SKIN_LIST 1005
#define IDC_NO_PREVIEW 1021
#define IDC_BUTTON_PREVIEW 1037
#define IDC_PREVIEW_MIDDLE 1038

class SkinPage : public OptionsPage {
public:
    // Gives the language page the preview, for its compatibility warning.
    SkinPage(HWND ownerWindow, KeyboardSettings* sharedSettings, NumericPage* sameSheetNumeric,
             LanguagePage* sameSheetLanguage, BOOL wizard);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    PreviewControl preview;
    NumericPage* numericPage;
    LanguagePage* languagePage;

private:
    void RefreshForSkin(const WCHAR* skin);
    void FillSkinList();
    void FillFontLists();
    void OnSkinPicked();
    void Apply();
};
