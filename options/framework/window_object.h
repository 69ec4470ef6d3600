// The window-object framework: an object bound to a window through its user
// data, the window's messages routed to virtual operations of the object.
// The pages, the two sheets and the skin preview are such objects.
#pragma once

#include <windows.h>

// Private messages: a page's heading into a buffer of 128 characters
// (nonzero when given), and the last message a bound window sends itself.
#define WM_TITLE_QUERY 4
#define WM_OBJECT_FINAL 0x7FFF
// The help command of every dialog.
#define IDM_HELP 57670

// Set in a sheet's endFlags when one of its pages reported apply or cancel.
#define END_FLAG_PAGE_ENDED 2

class WindowObject {
public:
    WindowObject();

    // The operations in slot order.
    virtual void OnFinalMessage();
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // -1 leaves the item; see OnInitMenuPopup for the other states.
    virtual int GetMenuItemState(UINT itemId, int position, HMENU context);
    virtual void OnInitMenuPopup(HMENU menu);
    virtual void OnSipChanged(const RECT* visibleDesktop, DWORD flags);
    virtual void OnCreated(CREATESTRUCTW* createStruct);
    // 0 continues the creation, -1 fails it.
    virtual int OnCreate(CREATESTRUCTW* createStruct);
    virtual BOOL OnInitDialog();
    virtual void OnDestroy();
    virtual ~WindowObject();

    // Binds the object to an existing window by subclassing it.
    BOOL Attach(HWND target);
    // A child window with the object as its creation parameter; the
    // rectangle is in the parent's client coordinates (null: defaults).
    BOOL CreateChild(const WCHAR* className, DWORD style, const RECT* rect, HWND parent, HINSTANCE module);
    // The menu bar of menu and toolbar description menuId (0: an empty bar).
    BOOL CreateMenuBar(UINT menuId, BOOL hideSipButton);

    WindowObject(const WindowObject&) = delete;
    WindowObject& operator=(const WindowObject&) = delete;

    WNDPROC previousProc;
    DWORD endFlags;
    HWND menuBar;
    INT_PTR result;
    HINSTANCE resourceInstance;
    HWND window;
    // The parent (plain child), the text control the input panel rose for
    // (dialog), or the defer-page-initialisation flag (sheet).
    UINT_PTR classWord;
};

// The object bound to a window, or null.
WindowObject* ObjectOfWindow(HWND window);

LRESULT ObjectWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ObjectDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
