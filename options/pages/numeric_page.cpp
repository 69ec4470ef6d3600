/*
 * Offers three numeric pads as radio buttons, each with a preview drawn from the current skin.
 * OnInitDialog checks the stored mode and creates the preview windows, but the skin is loaded only
 * when the window is activated while previewsPending is set. A pad the skin cannot show loses both
 * its button and its preview. A click writes the mode to the shared settings at once.
 */
#include "options/pages/numeric_page.h"

#include "keyboard/files/skin_description.h"
#include "options/framework/shell_services.h"

namespace {

struct Pad {
    int button;
    int mode;
    int fallback;  // the choice checked instead when this one is hidden
};

// The order must match the bands in OnInitDialog, because one index serves pads, bands and
// previews. It also lets a fallback pass on: if calculator and small are both hidden, the check
// moves from calculator to small and, in the next round, to large.
constexpr Pad kPads[kNumericPads] = {
    {IDC_NUM_CALCULATOR, kModeCalc, IDC_NUM_SMALL},
    {IDC_NUM_SMALL, kModeNumSmall, IDC_NUM_LARGE},
    {IDC_NUM_LARGE, kModeNumLarge, IDC_NUM_SMALL},
};

// In screen coordinates; all zero when the control does not exist.
RECT ScreenRectOf(HWND dialog, int id) {
    RECT r = {};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    return r;
}

}  // namespace

NumericPage::NumericPage(HWND ownerWindow, KeyboardSettings* sharedSettings)
    : OptionsPage(ownerWindow, 111, IDS_OPTIONS_TITLE, sharedSettings), previewsPending(TRUE) {}

BOOL NumericPage::OnInitDialog() {
    // A mode that is neither small nor large is shown as the calculator.
    const int checked = settings->numMode == kModeNumSmall   ? IDC_NUM_SMALL
                        : settings->numMode == kModeNumLarge ? IDC_NUM_LARGE
                                                             : IDC_NUM_CALCULATOR;
    CheckRadioButton(window, IDC_NUM_CALCULATOR, IDC_NUM_LARGE, checked);
    // Equal bands under the three buttons, the first reaching down to the
    // second button.
    const RECT calc = ScreenRectOf(window, IDC_NUM_CALCULATOR);
    const RECT small = ScreenRectOf(window, IDC_NUM_SMALL);
    const RECT large = ScreenRectOf(window, IDC_NUM_LARGE);
    // With calc.bottom 60 and small.top 141, h is 80. The first band runs from 61 to 140, and the
    // others from 1 to 80 below their buttons, so each is 79 high.
    const int h = small.top - calc.bottom - 1;
    const RECT bands[kNumericPads] = {
        {calc.left, calc.bottom + 1, calc.right, small.top - 1},
        {small.left, small.bottom + 1, small.right, small.bottom + h},
        {large.left, large.bottom + 1, large.right, large.bottom + h},
    };
    for (int i = 0; i < kNumericPads; ++i) previews[i].Create(window, &bands[i]);
    previewsPending = TRUE;
    return OptionsPage::OnInitDialog();
}

void NumericPage::LoadPreviews() {
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    for (int i = 0; i < kNumericPads; ++i) {
        const Pad& pad = kPads[i];
        HWND button = GetDlgItem(window, pad.button);
        if (previews[i].LoadSkinPreview(settings->skin, pad.mode, nullptr, nullptr)) {
            ShowWindow(previews[i].window, SW_SHOW);
            ShowWindow(button, SW_SHOW);
            continue;
        }
        ShowWindow(previews[i].window, SW_HIDE);
        ShowWindow(button, SW_HIDE);
        // Only the display moves; numMode changes when the user clicks.
        if (IsButtonChecked(pad.button)) CheckRadioButton(window, IDC_NUM_CALCULATOR, IDC_NUM_LARGE, pad.fallback);
    }
    // Cleared even if some pads failed to load, so the next activation does not load them again.
    previewsPending = FALSE;
    SetCursor(previous);
}

LRESULT NumericPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The low word is 0 when the window is being deactivated. The message goes on to the base
    // class in either case.
    if (message == WM_ACTIVATE && LOWORD(wParam) && previewsPending) LoadPreviews();
    return OptionsPage::HandleMessage(message, wParam, lParam);
}

BOOL NumericPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDC_NUM_CALCULATOR: settings->numMode = kModeCalc; break;
    case IDC_NUM_SMALL: settings->numMode = kModeNumSmall; break;
    case IDC_NUM_LARGE: settings->numMode = kModeNumLarge; break;
    case IDM_HELP: LaunchHelp(HELP_FILE, u"Opt123"); return FALSE;
    default: break;
    }
    return OptionsPage::OnCommand(wParam, lParam);
}
