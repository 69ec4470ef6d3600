#include "options/program/run_sheets.h"

#include "keyboard/files/keyboard_settings.h"
#include "options/framework/keyboard_link.h"
#include "options/framework/leftover_files.h"
#include "options/framework/platform_version.h"
#include "options/framework/soft_reset.h"
#include "options/framework/texts.h"
#include "options/pages/options_sheet.h"
#include "options/pages/startup_wizard.h"

void RunOptions(HWND owner) {
    KeyboardSettings settings;
    settings.SetDefaults();
    settings.Transfer(false);
    OptionsSheet* sheet = new OptionsSheet(owner, &settings);
    sheet->Run(0, FALSE);
    // The pages decide what they change in the record.
    settings.Transfer(true);
    delete sheet;
}

void RunStartupWizard(HWND owner) {
    KeyboardSettings settings;
    settings.SetDefaults();
    settings.Transfer(false);
    HWND wizardOwner = nullptr;
    if (IsWindowsCE5OrLater()) wizardOwner = owner && IsWindow(owner) ? owner : GetForegroundWindow();
    StartupWizard* wizard = new StartupWizard(wizardOwner, &settings);
    wizard->Run(0, FALSE);
    settings.Transfer(true);
    if (HasLeftoverFiles()) {
        RestoreDefaultInputMethod();
        if (ShowMessage(wizardOwner, MB_TOPMOST | MB_ICONWARNING | MB_YESNO, 2006, 20005) == IDYES) SoftReset();
    } else if (!SelectKeyboardInputMethod()) {
        ShowMessage(wizardOwner, MB_TOPMOST | MB_ICONWARNING, 2006, 20001);
    }
    delete wizard;
}
