// The Autorepeat page: key repetition on or off, the delay before the
// first repetition and the interval between repetitions. Repetition goes
// with gestures only; with corrections the switch is disabled.
#pragma once

#include "options/framework/options_page.h"

// Controls of template 121.
#define IDC_AUTOREPEAT 1001
#define IDC_REPEAT_DELAY 996
#define IDC_REPEAT_RATE 1010
#define IDC_DELAY_LABEL 1015
#define IDC_RATE_LABEL 1016
#define IDC_LAST_REPEAT_LABEL 1020

class AutorepeatPage : public OptionsPage {
public:
    AutorepeatPage(HWND ownerWindow, KeyboardSettings* sharedSettings);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // From the General page: autorepeat = value, the controls follow.
    // Harmless before the page has its window.
    void Refresh(BOOL value);

private:
    void EnableControls();
};
