/*
 * Ties C++ objects to windows. The object's pointer is kept in the window's GWL_USERDATA, where
 * the two procedures at the end look it up to pass messages to HandleMessage, which calls the
 * virtual hooks. The pointer arrives with WM_CREATE or WM_INITDIALOG, or through Attach, which
 * replaces the procedure of an existing window and keeps the old one in previousProc. On
 * WM_DESTROY the object cleans up and then sends WM_OBJECT_FINAL, the point at which the tie is
 * cut and OnFinalMessage may dispose of the object.
 */
#include "options/framework/window_object.h"

#include <sip.h>

#include "options/framework/program_state.h"
#include "options/framework/shell_services.h"

namespace {

// Menus deeper or longer than this are not walked further.
constexpr int kMenuPositionsVisited = 63;

void Bind(WindowObject* object, HWND window) {
    object->window = window;
    SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(object));
}

// Asks the object for the state of each command and applies it. The count in visited is shared by
// all levels, so the limit holds for the whole menu tree and not for each submenu.
void WalkMenu(WindowObject* object, HMENU menu, int* visited) {
    for (int position = 0; *visited < kMenuPositionsVisited; ++position, ++*visited) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_STATE;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) return;
        if (info.hSubMenu) {
            WalkMenu(object, info.hSubMenu, visited);
            continue;
        }
        if (info.wID == 0) continue;
        const int state = object->GetMenuItemState(info.wID, position, menu);
        // This test must come first: -1 has every bit set and would otherwise read as a request to
        // delete the item.
        if (state == -1) continue;
        const UINT byPosition = static_cast<UINT>(position);
        if (state & 0x10000000) {
            DeleteMenu(menu, byPosition, MF_BYPOSITION);
            // The next item has moved into this place. After deleting position 2, the step back
            // and the loop's increment lead to 2 again.
            --position;
            continue;
        }
        // Bit 1 enables and 2 grays, bit 4 checks and 8 unchecks; the lower bit wins within a
        // pair, and a pair with neither set is left alone. A state of 6 gives a grayed, checked
        // item.
        if (state & 3) EnableMenuItem(menu, byPosition, MF_BYPOSITION | ((state & 1) ? MF_ENABLED : MF_GRAYED));
        if (state & 12) CheckMenuItem(menu, byPosition, MF_BYPOSITION | ((state & 4) ? MF_CHECKED : MF_UNCHECKED));
    }
}

}  // namespace

WindowObject::WindowObject()
    : previousProc(nullptr),
      endFlags(0),
      menuBar(nullptr),
      result(-1),
      resourceInstance(resourceModule),
      window(nullptr),
      classWord(0) {}

WindowObject::~WindowObject() = default;

void WindowObject::OnFinalMessage() {}

BOOL WindowObject::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }

LRESULT WindowObject::OnSettingChange(WPARAM wParam, LPARAM) {
    if (wParam != SPI_SETSIPINFO) return 0;
    SIPINFO info = {};
    info.cbSize = sizeof(info);
    // The message itself does not carry the panel's rectangle, so it is fetched here; if that
    // fails, OnSipChanged is not called.
    if (SHSipInfo(SPI_GETSIPINFO, 0, &info, 0)) OnSipChanged(&info.rcVisibleDesktop, info.fdwFlags);
    return 1;
}

BOOL WindowObject::OnCommand(WPARAM, LPARAM) { return FALSE; }

int WindowObject::GetMenuItemState(UINT, int, HMENU) { return -1; }

void WindowObject::OnInitMenuPopup(HMENU menu) {
    int visited = 0;
    WalkMenu(this, menu, &visited);
}

void WindowObject::OnSipChanged(const RECT*, DWORD) {}
void WindowObject::OnCreated(CREATESTRUCTW*) {}
int WindowObject::OnCreate(CREATESTRUCTW*) { return 0; }
BOOL WindowObject::OnInitDialog() { return TRUE; }

void WindowObject::OnDestroy() {
    if (menuBar) {
        DestroyWindow(menuBar);
        menuBar = nullptr;
    }
    // A child window leaves the panel alone, as the window around it may still need it.
    if (window && !(GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) SetSipVisible(window, FALSE);
}

LRESULT WindowObject::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Copied because the final message sets window to null while this call is still running.
    const HWND self = window;
    switch (message) {
    case WM_DESTROY:
        OnDestroy();
        // The replaced procedure must see WM_DESTROY too, and before the final message takes the
        // object off the window.
        if (previousProc)
            CallWindowProcW(previousProc, self, message, wParam, lParam);
        else
            DefWindowProcW(self, message, wParam, lParam);
        SendMessageW(self, WM_OBJECT_FINAL, 0, 0);
        return 0;
    case WM_SETTINGCHANGE: return OnSettingChange(wParam, lParam);
    case WM_NOTIFY: {
        LRESULT notifyResult = 0;
        // Here the result is returned directly, as a window procedure does, without DWL_MSGRESULT.
        if (OnNotify(wParam, lParam, &notifyResult)) return notifyResult;
        break;
    }
    case WM_HELP: SendMessageW(self, WM_COMMAND, IDM_HELP, 0); return 1;
    case WM_COMMAND:
        if (OnCommand(wParam, lParam)) return 1;
        break;
    case WM_INITMENUPOPUP: OnInitMenuPopup(reinterpret_cast<HMENU>(wParam)); return 0;
    case WM_OBJECT_FINAL: OnFinalMessage(); return 0;
    default: break;
    }
    if (previousProc) return CallWindowProcW(previousProc, self, message, wParam, lParam);
    return self ? DefWindowProcW(self, message, wParam, lParam) : 0;
}

BOOL WindowObject::Attach(HWND target) {
    if (!target || !IsWindow(target)) return FALSE;
    if (!window) resourceInstance = resourceModule;
    window = target;
    // The target must not use ObjectWindowProc yet: it would be saved as its own predecessor and
    // call itself without end.
    previousProc = reinterpret_cast<WNDPROC>(GetWindowLongW(target, GWL_WNDPROC));
    SetWindowLongW(target, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongW(target, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ObjectWindowProc));
    // An attached window was created earlier, so OnCreate gets null here and overrides must allow
    // for it. OnCreated is not called on this path.
    if (OnCreate(nullptr) == -1) {
        DestroyWindow(target);
        window = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL WindowObject::CreateChild(const WCHAR* className, DWORD style, const RECT* rect, HWND parent,
                               HINSTANCE module) {
    result = -1;
    resourceInstance = module;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    if (rect) {
        x = rect->left;
        y = rect->top;
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
    }
    HWND created = CreateWindowExW(0, className, u"", style, x, y, width, height, parent, nullptr, module, this);
    // A class that uses ObjectWindowProc has bound the object during WM_CREATE, so window already
    // equals created. Windows of other classes, such as the system's controls, are hooked now.
    if (created && window != created) Attach(created);
    return window != nullptr;
}

BOOL WindowObject::CreateMenuBar(UINT menuId, BOOL hideSipButton) {
    SHMENUBARINFO info = {};
    info.cbSize = sizeof(info);
    info.hwndParent = window;
    info.dwFlags = hideSipButton ? SHCMBF_HIDESIPBUTTON : 0;
    info.nToolBarId = menuId ? menuId : 704;
    info.hInstRes = resourceModule;
    if (!SHCreateMenuBar(&info)) return FALSE;
    // Menu 704 lends its bar; without its one button the bar is empty.
    if (menuId == 0) SendMessageW(info.hwndMB, TB_DELETEBUTTON, 0, 0);
    // The old bar goes only once the new one exists, so a failure above leaves the window with the
    // bar it had.
    if (menuBar) DestroyWindow(menuBar);
    menuBar = info.hwndMB;
    return TRUE;
}

WindowObject* ObjectOfWindow(HWND window) {
    // Relies on GWL_USERDATA holding nothing but the object pointer in windows that use these
    // procedures.
    return window ? reinterpret_cast<WindowObject*>(GetWindowLongW(window, GWL_USERDATA)) : nullptr;
}

LRESULT ObjectWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* object = create ? static_cast<WindowObject*>(create->lpCreateParams) : nullptr;
        if (!object) break;
        // Bound before OnCreate, so that the hook can already use window. Messages that arrive
        // before this find no object and get the default handling.
        Bind(object, window);
        const int created = object->OnCreate(create);
        if (created == 0) object->OnCreated(create);
        return created;
    }
    case WM_INITDIALOG: {
        auto* object = reinterpret_cast<WindowObject*>(lParam);
        if (!object) break;
        Bind(object, window);
        const BOOL initialised = object->OnInitDialog();
        // Sent after the controls are set up, so that OnSettingChange can report the panel's
        // present state to the new dialog.
        SendMessageW(window, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
        return initialised;
    }
    case WM_OBJECT_FINAL: {
        WindowObject* object = ObjectOfWindow(window);
        if (!object) return 0;
        // The procedure and the user data are restored before the object hears of it, because
        // HandleMessage may end in its deletion. Nothing may use object after that call.
        if (object->previousProc) SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(object->previousProc));
        SetWindowLongW(window, GWL_USERDATA, 0);
        object->window = nullptr;
        object->HandleMessage(message, wParam, lParam);
        return 0;
    }
    default: break;
    }
    if (WindowObject* object = ObjectOfWindow(window)) return object->HandleMessage(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

INT_PTR ObjectDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE || message == WM_INITDIALOG) {
        // Only an initialisation that carries an object is passed on. Without one ObjectWindowProc
        // would reach DefWindowProcW, which a dialog procedure must not call; it returns 0 to let
        // the dialog manager do the default work.
        if (message == WM_INITDIALOG && lParam) return ObjectWindowProc(window, message, wParam, lParam);
        if (message == WM_CREATE && lParam && reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams)
            return ObjectWindowProc(window, message, wParam, lParam);
        return 0;
    }
    // WM_OBJECT_FINAL also goes straight to the object here, which is why DialogObject clears the
    // user data and window itself.
    if (WindowObject* object = ObjectOfWindow(window)) return object->HandleMessage(message, wParam, lParam);
    return 0;
}
