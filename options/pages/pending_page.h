// A page whose own behaviour comes with a later piece of work (General,
// Autorepeat, Language, Skin, 123): its template is shown as it stands and
// nothing of the settings is changed. Help opens the page's topic.
#pragma once

#include "options/framework/options_page.h"

class PendingPage : public OptionsPage {
public:
    PendingPage(HWND ownerWindow, WORD dialogTemplate, UINT headingStringId, KeyboardSettings* sharedSettings,
                const WCHAR* topic);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    const WCHAR* helpTopic;
};
