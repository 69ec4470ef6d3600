/*
 * Builds the tabbed options sheet around one shared settings record. The constructor adds the
 * pages in tab order, OnInitDialog then makes the sheet their owner, and OnCommand handles the
 * request for more skins that a page posts to that owner.
 */
#include "options/pages/options_sheet.h"

#include "options/framework/updater.h"
#include "options/pages/fx_page.h"
#include "options/pages/pending_page.h"

OptionsSheet::OptionsSheet(HWND ownerWindow, KeyboardSettings* sharedSettings)
    : SheetObject(ownerWindow, IDS_OPTIONS_TITLE), settings(sharedSettings) {
    // The order of the tabs. The General, Autorepeat, Language, Skin and 123
    // pages take their own classes here as they come.
    AddPage(new PendingPage(ownerWindow, 107, IDS_OPTIONS_TITLE, settings, u"OptGeneral"));
    AddPage(new PendingPage(ownerWindow, 121, IDS_OPTIONS_TITLE, settings, u"OptAutorepeat"));
    AddPage(new PendingPage(ownerWindow, 109, IDS_OPTIONS_TITLE, settings, u"OptLanguage"));
    AddPage(new PendingPage(ownerWindow, 110, IDS_OPTIONS_TITLE, settings, u"OptSkin"));
    AddPage(new PendingPage(ownerWindow, 111, IDS_OPTIONS_TITLE, settings, u"Opt123"));
    AddPage(new FxPage(ownerWindow, settings));
}

BOOL OptionsSheet::OnInitDialog() {
    // The sheet's window does not exist yet when the pages are constructed, so they start with the
    // caller's window as owner.
    for (int i = 0; i < PageCount(); ++i) PageAt(i)->owner = window;
    return TRUE;
}

BOOL OptionsSheet::OnCommand(WPARAM wParam, LPARAM) {
    // The sheet closes only if the updater started; otherwise it stays open with its settings
    // unchanged by this command.
    if (LOWORD(wParam) == IDM_GET_MORE_SKINS &&
        LaunchUpdater(UPDATER_APPLICATION, UpdaterLanguage(), UPDATER_VERSION, true))
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    return FALSE;
}
