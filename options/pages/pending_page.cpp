/*
 * Answers the help command with the topic given at construction and passes every other command to
 * OptionsPage; helpTopic is a kept pointer, so its text must outlive the page.
 */
#include "options/pages/pending_page.h"

#include "options/framework/shell_services.h"

PendingPage::PendingPage(HWND ownerWindow, WORD dialogTemplate, UINT headingStringId,
                         KeyboardSettings* sharedSettings, const WCHAR* topic)
    : OptionsPage(ownerWindow, dialogTemplate, headingStringId, sharedSettings), helpTopic(topic) {}

BOOL PendingPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDM_HELP) {
        LaunchHelp(HELP_FILE, helpTopic);
        return FALSE;
    }
    return OptionsPage::OnCommand(wParam, lParam);
}
