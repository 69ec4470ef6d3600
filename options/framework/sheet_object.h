// A property sheet of the platform whose pages are OptionsPage objects. The
// sheet object binds itself to the sheet window when the sheet is made, and
// each page is initialised exactly once, at the earliest of its creation
// (the sheet already bound), its first size and its first activation.
#pragma once

#include "foundation/dyn_array.h"
#include "options/framework/options_page.h"

// Children of the platform's sheet window.
#define IDC_SHEET_TAB 12320
#define IDC_SHEET_TITLE 12328

class SheetObject : public WindowObject {
public:
    SheetObject(HWND ownerWindow, UINT captionId);
    // The pages first, then the window-object part.
    ~SheetObject() override;

    LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    // Shows the sheet, starting on the page of startTemplate (else the
    // first); 1 when the platform's sheet ended with OK.
    virtual BOOL Run(WORD startTemplate, BOOL deferInit);

    // Appends a page made with new; the sheet destroys it.
    void AddPage(OptionsPage* page);
    int PageCount() const { return pageList.count; }
    OptionsPage* PageAt(int index) const { return *pageList.At<OptionsPage*>(index); }

    DynArray pageList;
    HWND owner;
    UINT captionStringId;
    WORD currentPageTemplate;
};

// The sheet being run, read by the callback.
extern SheetObject* runningSheet;

int SheetCallback(HWND sheetWindow, UINT code, LPARAM lParam);
INT_PTR PageDialogProc(HWND pageWindow, UINT message, WPARAM wParam, LPARAM lParam);
