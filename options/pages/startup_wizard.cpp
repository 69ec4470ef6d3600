/*
 * Runs three pages in sequence on one shared settings record, with menu bar commands in place of
 * tabs. OnCommand turns Next and Back into the property sheet's own button presses and swaps the
 * menu bar to suit the step being entered. Both ways of ending go through IDOK.
 */
#include "options/pages/startup_wizard.h"

#include "options/pages/pending_page.h"

namespace {

// The wizard's templates: skin, language, general.
constexpr WORD kSkinStep = 123;
constexpr WORD kLanguageStep = 124;
constexpr WORD kGeneralStep = 125;

}  // namespace

StartupWizard::StartupWizard(HWND ownerWindow, KeyboardSettings* sharedSettings)
    : SheetObject(ownerWindow, IDS_WIZARD_TITLE), settings(sharedSettings) {
    // The steps in order; the Skin, Language and General pages take their
    // own classes here as they come.
    AddPage(new PendingPage(ownerWindow, kSkinStep, IDS_WIZARD_TITLE, settings, u"OptSkin"));
    AddPage(new PendingPage(ownerWindow, kLanguageStep, IDS_WIZARD_TITLE, settings, u"OptLanguage"));
    AddPage(new PendingPage(ownerWindow, kGeneralStep, IDS_WIZARD_TITLE, settings, u"OptGeneral"));
}

BOOL StartupWizard::OnInitDialog() {
    // Only now does the wizard's window exist to replace the owner the pages were constructed
    // with.
    for (int i = 0; i < PageCount(); ++i) PageAt(i)->owner = window;
    CreateMenuBar(IDR_WIZARD_FIRST, TRUE);
    // Hiding the tab control leaves the menu bar as the way from step to step.
    HWND tabs = reinterpret_cast<HWND>(SendMessageW(window, PSM_GETTABCONTROL, 0, 0));
    if (tabs) ShowWindow(tabs, SW_HIDE);
    return TRUE;
}

BOOL StartupWizard::OnCommand(WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case IDCANCEL:
    case IDM_WIZARD_FINISH: PostMessageW(window, WM_COMMAND, IDOK, 0); return TRUE;
    case IDM_WIZARD_NEXT:
        // The press is posted, so the page has not changed yet and currentPageTemplate still names
        // the step being left. Next on the skin step (123) therefore brings the middle bar, and on
        // the language step (124) the last one.
        PostMessageW(window, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        if (currentPageTemplate == kSkinStep) CreateMenuBar(IDR_WIZARD_MIDDLE, TRUE);
        if (currentPageTemplate == kLanguageStep) CreateMenuBar(IDR_WIZARD_LAST, TRUE);
        return FALSE;
    case IDM_WIZARD_BACK:
        PostMessageW(window, PSM_PRESSBUTTON, PSBTN_BACK, 0);
        // Again judged by the step being left: Back from language leads to the first bar, from
        // general to the middle one.
        if (currentPageTemplate == kLanguageStep) CreateMenuBar(IDR_WIZARD_FIRST, TRUE);
        if (currentPageTemplate == kGeneralStep) CreateMenuBar(IDR_WIZARD_MIDDLE, TRUE);
        return FALSE;
    default: return FALSE;
    }
}
