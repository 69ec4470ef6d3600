// One page of the options sheet or the start-up wizard: a dialog with a
// heading string and the settings record that all pages of a sheet share.
#pragma once

#include "keyboard/files/keyboard_settings.h"
#include "options/framework/dialog_object.h"

// The headings of the pages: the options sheet's and the wizard's.
#define IDS_OPTIONS_TITLE 2000
#define IDS_WIZARD_TITLE 2010

// The help file every page opens at its own topic.
#define HELP_FILE u"ZKeyboard.htm"

class OptionsPage : public DialogObject {
public:
    OptionsPage(HWND ownerWindow, WORD dialogTemplate, UINT headingStringId, KeyboardSettings* sharedSettings);

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Apply (IDOK) is accepted; each page applies its edits in its own
    // OnCommand and ends in this one.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    UINT titleStringId;
    KeyboardSettings* settings;
};
