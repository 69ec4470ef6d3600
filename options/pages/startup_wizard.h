// The start-up wizard: the skin, language and general steps without tabs,
// walked with Back / Next / Finish on the menu bar. Cancel ends it as
// Finish does: every page applies and the caller saves.
#pragma once

#include "options/framework/sheet_object.h"

// Commands of the wizard's menu bars 128 (Cancel, Next), 129 (Back, Next)
// and 130 (Back, Finish).
#define IDM_WIZARD_NEXT 988
#define IDM_WIZARD_BACK 989
#define IDM_WIZARD_FINISH 702
#define IDR_WIZARD_FIRST 128
#define IDR_WIZARD_MIDDLE 129
#define IDR_WIZARD_LAST 130

class StartupWizard : public SheetObject {
public:
    StartupWizard(HWND ownerWindow, KeyboardSettings* sharedSettings);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    KeyboardSettings* settings;
};
