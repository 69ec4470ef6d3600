#include "options/pages/options_sheet.h"

#include "options/framework/updater.h"
#include "options/pages/autorepeat_page.h"
#include "options/pages/fx_page.h"
#include "options/pages/general_page.h"
#include "options/pages/language_page.h"
#include "options/pages/numeric_page.h"
#include "options/pages/skin_page.h"

OptionsSheet::OptionsSheet(HWND ownerWindow, KeyboardSettings* sharedSettings)
    : SheetObject(ownerWindow, IDS_OPTIONS_TITLE), settings(sharedSettings) {
    // The pages that know each other are made first; the tabs keep their order.
    auto* autorepeat = new AutorepeatPage(ownerWindow, settings);
    auto* language = new LanguagePage(ownerWindow, settings, FALSE);
    auto* numeric = new NumericPage(ownerWindow, settings);
    AddPage(new GeneralPage(ownerWindow, settings, autorepeat, FALSE));
    AddPage(autorepeat);
    AddPage(language);
    AddPage(new SkinPage(ownerWindow, settings, numeric, language, FALSE));
    AddPage(numeric);
    AddPage(new FxPage(ownerWindow, settings));
}

BOOL OptionsSheet::OnInitDialog() {
    for (int i = 0; i < PageCount(); ++i) PageAt(i)->owner = window;
    return TRUE;
}

BOOL OptionsSheet::OnCommand(WPARAM wParam, LPARAM) {
    if (LOWORD(wParam) == IDM_GET_MORE_SKINS &&
        LaunchUpdater(UPDATER_APPLICATION, UpdaterLanguage(), UPDATER_VERSION, true))
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    return FALSE;
}
