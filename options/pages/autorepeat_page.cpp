/*
 * Shows the repetition settings as a switch and two sliders and writes them back to the settings
 * shared with the other pages. The switch takes effect in those settings at the click, while the
 * sliders are read only on OK. Both sliders run from slow to fast, so a position is the distance
 * from the slowest value in steps.
 */
#include "options/pages/autorepeat_page.h"

#include "options/framework/shell_services.h"

namespace {

// Delay 800, 650, 500 or 350 ms; rate 150 down to 40 ms.
constexpr int kLongestDelay = 800;
constexpr int kDelayStep = 150;
// The last position, not the count: positions 0 to 3 give four delays.
constexpr int kDelayPositions = 3;
constexpr int kSlowestRate = 150;
constexpr int kRateStep = 10;
// Positions 0 to 11 give twelve rates, the last being 150 - 11 * 10 = 40.
constexpr int kRatePositions = 11;

}  // namespace

AutorepeatPage::AutorepeatPage(HWND ownerWindow, KeyboardSettings* sharedSettings)
    : OptionsPage(ownerWindow, 121, IDS_OPTIONS_TITLE, sharedSettings) {}

void AutorepeatPage::EnableControls() {
    EnableWindow(GetDlgItem(window, IDC_AUTOREPEAT), settings->gestures != 0);
    const BOOL repeating = settings->autorepeat != 0;
    EnableWindow(GetDlgItem(window, IDC_REPEAT_DELAY), repeating);
    EnableWindow(GetDlgItem(window, IDC_REPEAT_RATE), repeating);
    // The labels have consecutive numbers; one missing from the template is passed over.
    for (int id = IDC_DELAY_LABEL; id <= IDC_LAST_REPEAT_LABEL; ++id)
        if (HWND label = GetDlgItem(window, id)) EnableWindow(label, repeating);
}

BOOL AutorepeatPage::OnInitDialog() {
    HWND delay = GetDlgItem(window, IDC_REPEAT_DELAY);
    SendMessageW(delay, TBM_SETRANGE, TRUE, MAKELONG(0, kDelayPositions));
    // The division rounds down: a stored 700 gives 100 / 150 = 0 and becomes 800 on OK. The slider
    // itself holds a position beyond its range at the nearest end.
    SendMessageW(delay, TBM_SETPOS, TRUE, (kLongestDelay - settings->repeatDelay) / kDelayStep);
    HWND rate = GetDlgItem(window, IDC_REPEAT_RATE);
    SendMessageW(rate, TBM_SETRANGE, TRUE, MAKELONG(0, kRatePositions));
    SendMessageW(rate, TBM_SETPOS, TRUE, (kSlowestRate - settings->repeatRate) / kRateStep);
    SetBoldFont(IDC_DELAY_LABEL);
    SetBoldFont(IDC_RATE_LABEL);
    if (settings->gestures && settings->autorepeat) CheckButton(IDC_AUTOREPEAT, 1);
    else EnableControls();
    return OptionsPage::OnInitDialog();
}

void AutorepeatPage::Refresh(BOOL value) {
    // Stored before the window test, so a page opened later still starts from this value.
    settings->autorepeat = value;
    if (!window) return;
    EnableControls();
    CheckButton(IDC_AUTOREPEAT, value ? 1 : 0);
}

BOOL AutorepeatPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDOK: {
        const int delay = static_cast<int>(SendDlgItemMessageW(window, IDC_REPEAT_DELAY, TBM_GETPOS, 0, 0));
        const int rate = static_cast<int>(SendDlgItemMessageW(window, IDC_REPEAT_RATE, TBM_GETPOS, 0, 0));
        // The inverse of OnInitDialog: position 2 gives 800 - 2 * 150 = 500. It must come before
        // the base class handles OK.
        settings->repeatDelay = kLongestDelay - delay * kDelayStep;
        settings->repeatRate = kSlowestRate - rate * kRateStep;
        break;
    }
    case IDC_AUTOREPEAT:
        settings->autorepeat = IsButtonChecked(IDC_AUTOREPEAT);
        EnableControls();
        break;
    case IDM_HELP: LaunchHelp(HELP_FILE, u"OptAutorepeat"); return FALSE;
    default: break;
    }
    return OptionsPage::OnCommand(wParam, lParam);
}
