#include "options/program/run_sheets.h"

#include "keyboard/files/keyboard_settings.h"
#include "options/framework/keyboard_link.h"
#include "options/framework/leftover_files.h"
#include "options/framework/platform_version.h"
#include "options/framework/soft_reset.h"
#include "options/framework/texts.h"
#include "options/pages/options_sheet.h"
#include "options/pages/startup_wizard.h"
#include "options/program/settings_changes.h"

namespace {

// A save the device refused (a full disk) is said, and tried again as long
// as the user asks; values that could not be written keep what was stored.
void SaveSettings(const KeyboardSettings& before, const KeyboardSettings& settings, HWND owner) {
    while (!WriteChanges(before, settings))
        if (ShowMessage(owner, MB_TOPMOST | MB_ICONERROR | MB_RETRYCANCEL, IDS_ERROR_CAPTION,
                        IDS_SETTINGS_NOT_SAVED) != IDRETRY)
            return;
}

}  // namespace

void RunOptions(HWND owner) {
    KeyboardSettings settings;
    settings.SetDefaults();
    settings.Transfer(false);
    const KeyboardSettings before = settings;
    OptionsSheet* sheet = new OptionsSheet(owner, &settings);
    sheet->Run(0, FALSE);
    // The pages decide what they change in the record; only those changes
    // go over what is stored now.
    SaveSettings(before, settings, owner);
    delete sheet;
}

void RunStartupWizard(HWND owner) {
    KeyboardSettings settings;
    settings.SetDefaults();
    settings.Transfer(false);
    const KeyboardSettings before = settings;
    HWND wizardOwner = nullptr;
    if (IsWindowsCE5OrLater()) wizardOwner = owner && IsWindow(owner) ? owner : GetForegroundWindow();
    StartupWizard* wizard = new StartupWizard(wizardOwner, &settings);
    wizard->Run(0, FALSE);
    SaveSettings(before, settings, wizardOwner);
    if (HasLeftoverFiles()) {
        RestoreDefaultInputMethod();
        if (ShowMessage(wizardOwner, MB_TOPMOST | MB_ICONWARNING | MB_YESNO, 2006, 20005) == IDYES) SoftReset();
    } else if (!SelectKeyboardInputMethod()) {
        ShowMessage(wizardOwner, MB_TOPMOST | MB_ICONWARNING, 2006, 20001);
    }
    delete wizard;
}
