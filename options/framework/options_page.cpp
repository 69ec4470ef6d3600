/*
 * Adds the heading to a dialog's answers and accepts IDOK without closing the dialog.
 */
#include "options/framework/options_page.h"

#include "options/framework/texts.h"

OptionsPage::OptionsPage(HWND ownerWindow, WORD dialogTemplate, UINT headingStringId, KeyboardSettings* sharedSettings)
    : DialogObject(ownerWindow, dialogTemplate), titleStringId(headingStringId), settings(sharedSettings) {}

LRESULT OptionsPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TITLE_QUERY) {
        // The caller's buffer must hold 128 characters. The answer is given twice: as the return
        // value for direct calls and in DWL_MSGRESULT for sent messages.
        LoadText(titleStringId, reinterpret_cast<WCHAR*>(lParam), 128, nullptr);
        if (window) SetWindowLongW(window, DWL_MSGRESULT, 1);
        return 1;
    }
    return DialogObject::HandleMessage(message, wParam, lParam);
}

BOOL OptionsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDOK) return TRUE;
    return DialogObject::OnCommand(wParam, lParam);
}

BOOL OptionsPage::OnInitDialog() { return DialogObject::OnInitDialog(); }
