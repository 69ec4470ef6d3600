// The options sheet that the keyboard opens: six tabbed pages on the
// caller's settings record, closed by the sheet's own OK.
#pragma once

#include "options/framework/sheet_object.h"

// Posted by the skin page when "Get More Skins..." is picked.
#define IDM_GET_MORE_SKINS 2016
// What the updater is told about this program.
#define UPDATER_APPLICATION u"Keyboard"
#define UPDATER_VERSION 521

class OptionsSheet : public SheetObject {
public:
    OptionsSheet(HWND ownerWindow, KeyboardSettings* sharedSettings);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    KeyboardSettings* settings;
};
