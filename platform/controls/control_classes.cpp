/*
 * Registers the window classes that dialog controls are made from, and carries the controls'
 * reports to their parent windows. EnsureClasses runs during static initialisation and again from
 * the InitCommonControls calls; a lock and a lookup by name keep later calls from registering a
 * class twice. The two notify helpers send synchronously, so a control goes on only after its
 * parent has answered.
 */
#include <mutex>

#include "platform/controls/control_state.h"
#include "platform/controls/controls.h"
#include "platform/controls/menu.h"
#include "platform/gdi/gdi.h"

namespace platform::controls {

namespace {

struct ClassEntry {
    LPCWSTR name;
    WNDPROC proc;
    int extra;
};

bool Registered(LPCWSTR name) {
    WNDCLASSW info{};
    return GetClassInfoW(nullptr, name, &info);
}

}  // namespace

void EnsureClasses() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    const ClassEntry entries[] = {
        {WC_BUTTON, ButtonProc, kExtraBytes},        {WC_STATIC, StaticProc, kExtraBytes},
        {WC_EDIT, EditProc, kExtraBytes},            {WC_LISTBOX, ListBoxProc, kExtraBytes},
        {WC_COMBOBOX, ComboBoxProc, kExtraBytes},    {TRACKBAR_CLASS, TrackbarProc, kExtraBytes},
        {WC_TABCONTROL, TabControlProc, kExtraBytes}, {WC_DIALOG, DialogProc, DLGWINDOWEXTRA + kExtraBytes},
        {MENUBAR_CLASS, MenuBarProc, kExtraBytes},   {u"MNU", PopupMenuProc, kExtraBytes},
    };
    for (const ClassEntry& e : entries) {
        if (Registered(e.name)) continue;
        WNDCLASSW wc{};
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = e.proc;
        // Room for the record pointer that WithState stores; without it StateOf would have nowhere
        // to read from.
        wc.cbWndExtra = e.extra;
        wc.lpszClassName = e.name;
        RegisterClassW(&wc);
    }
}

void NotifyCommand(HWND control, int code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    // The code fills the high word and the id the low one: EN_CHANGE from control 5 gives
    // 0x03000005.
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, UINT code) {
    HWND parent = GetParent(control);
    if (!parent) return 0;
    // Lives on this stack frame, so the parent may read it only while it handles the message.
    NMHDR header{control, static_cast<UINT_PTR>(GetDlgCtrlID(control)), code};
    return SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }

// Gives null for a null window, or when a WS_CHILD window turns out to have no parent.
HWND TopLevelOf(HWND window) {
    while (window && (StyleOf(window) & WS_CHILD)) window = GetParent(window);
    return window;
}

}  // namespace platform::controls

void InitCommonControls() { platform::controls::EnsureClasses(); }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (!init || init->dwSize < sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    platform::controls::EnsureClasses();
    return TRUE;
}

namespace {
// The classes are there before a program creates its first control, as
// the system's are on the device.
const bool kClassesAtLoad = (platform::controls::EnsureClasses(), true);
}  // namespace
