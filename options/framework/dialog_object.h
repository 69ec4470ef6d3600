// A window made from a dialog template: the option pages derive from it.
// It keeps a page's heading control and separator lines across the screen,
// raises the input panel for editable fields and lowers it for the rest.
#pragma once

#include "options/framework/window_object.h"

// The heading control of a template and its separator lines.
#define IDC_TITLE 700
#define IDC_FIRST_SEPARATOR 720
#define IDC_LAST_SEPARATOR 724

class DialogObject : public WindowObject {
public:
    DialogObject(HWND ownerWindow, WORD dialogTemplate);
    ~DialogObject() override;

    void OnFinalMessage() override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    virtual void LayoutControls();
    virtual void EndModal(INT_PTR endResult);

    // The shared bold font on a control of the dialog.
    void SetBoldFont(int controlId);
    // 1 checked, 2 indeterminate, anything else unchecked.
    void CheckButton(int itemId, int state);
    BOOL IsButtonChecked(int itemId);

    HWND owner;
    HWND titleControl;
    HWND titleLine;
    BOOL modeless;
    WORD templateId;
    int lastWidth;
    int lastHeight;

private:
    void ApplyInputPanelRule(WPARAM wParam, HWND control);
};

// True for a control that takes typed text: an enabled edit box that is not
// read-only, or an editable combo box.
bool IsTextControl(HWND control);
