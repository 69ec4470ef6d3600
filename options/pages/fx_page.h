// The Fx page: the texts that the Fx keys type, listed and edited one at a
// time; "Update" stores the shown text at once.
#pragma once

#include "options/framework/options_page.h"

enum { kFxPageTexts = 11, kFxTextChars = 512, kFxEditLimit = 496 };

// Controls of template 108.
#define IDC_FX_LIST 999
#define IDC_FX_EDIT 1003
#define IDC_FX_UPDATE 1004

class FxPage : public OptionsPage {
public:
    FxPage(HWND ownerWindow, KeyboardSettings* sharedSettings);
    ~FxPage() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Text i + 1 in texts + i * kFxTextChars.
    WCHAR* texts;
    // Whether text i + 1 is the user's (stored or updated); one that is not
    // holds the list's placeholder, and the edit box shows it empty.
    BOOL hasText[kFxPageTexts];

private:
    WCHAR* TextAt(int index) { return texts + index * kFxTextChars; }
    // Buffer index filled with the stored text (or its placeholder).
    WCHAR* ReadStoredText(int index);
    // The selected text into the edit box: empty for a placeholder.
    void ShowInEdit(int index);
};

// The stored form, in place, on at most the first 512 characters: CR LF
// becomes CR, every other character below 32 (a lone LF too) a space.
void SanitizeFxText(WCHAR* text);
// Shows the text with every CR followed by LF, as the edit box breaks lines.
void ExpandLineBreaks(HWND edit, const WCHAR* text);
