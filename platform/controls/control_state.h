// What every control keeps: its own record, made at WM_NCCREATE and freed
// at WM_NCDESTROY, found through the first pointer of its extra bytes; and
// the ways it tells its parent what happened.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "platform/window/window.h"

namespace platform::controls {

constexpr int kStateSlot = 0;
constexpr int kExtraBytes = static_cast<int>(sizeof(LONG_PTR));

template <class T>
T* StateOf(HWND window) {
    return reinterpret_cast<T*>(GetWindowLongW(window, kStateSlot));
}

// Runs proc with the control's record, making and freeing it around the
// window's life. Messages before the record exists get default handling.
template <class T>
LRESULT WithState(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                  LRESULT (*proc)(HWND, T&, UINT, WPARAM, LPARAM)) {
    if (message == WM_NCCREATE) SetWindowLongW(window, kStateSlot, reinterpret_cast<LONG_PTR>(new T));
    T* state = StateOf<T>(window);
    if (!state) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongW(window, kStateSlot, 0);
        LRESULT result = proc(window, *state, message, wParam, lParam);
        delete state;
        return result;
    }
    return proc(window, *state, message, wParam, lParam);
}

// WM_COMMAND to the parent: the control's id, the code, the control.
void NotifyCommand(HWND control, int code);
// WM_NOTIFY to the parent with an NMHDR of the control; the parent's answer.
LRESULT NotifyParent(HWND control, UINT code);

// The control's style bits.
DWORD StyleOf(HWND window);
// The top-level window a control lies in.
HWND TopLevelOf(HWND window);

// The children of a window in the order they were made (a template's order).
std::vector<HWND> ControlsOf(HWND parent);
// The controls of control's group: from the last WS_GROUP control at or
// before it up to the next WS_GROUP control.
std::vector<HWND> GroupOf(HWND control);

// Pen coordinates of a mouse message.
inline POINT PenPoint(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// Window procedures of the control classes.
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TrackbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TabControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT DialogProc(HWND, UINT, WPARAM, LPARAM);
LRESULT MenuBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT PopupMenuProc(HWND, UINT, WPARAM, LPARAM);

// Registers the classes when they are not there (every dialog call asks).
void EnsureClasses();

// The combo box's list tells its combo box what the pen picked.
constexpr UINT kComboPicked = WM_USER + 0x3F0;
constexpr UINT kComboCancelled = WM_USER + 0x3F1;

}  // namespace platform::controls
