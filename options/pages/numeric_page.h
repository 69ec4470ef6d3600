// The 123 page: what the keyboard's "123" key opens (the calculator, the
// small or the large numeric pad), each choice with a picture of that pad
// in the current skin. Choices the skin has no image for are hidden.
#pragma once

#include "options/framework/options_page.h"
#include "options/pages/preview_control.h"

// Controls of template 111.
#define IDC_NUM_CALCULATOR 1007
#define IDC_NUM_SMALL 1008
#define IDC_NUM_LARGE 1009

enum { kNumericPads = 3 };

class NumericPage : public OptionsPage {
public:
    NumericPage(HWND ownerWindow, KeyboardSettings* sharedSettings);

    BOOL OnInitDialog() override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Calculator, small pad, large pad.
    PreviewControl previews[kNumericPads];
    // Set when the pictures are stale; they load when the page is shown.
    BOOL previewsPending;

private:
    void LoadPreviews();
};
