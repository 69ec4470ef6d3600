// Window text goes through WM_SETTEXT and WM_GETTEXT, so that controls can
// keep their text their own way.
#include "platform/base/lasterror.h"
#include "platform/window/window_state.h"

// The window procedure decides the result. The text pointer stays valid for a window of another
// thread too, because SendMessageW waits for the answer.
BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR text, int capacity) {
    if (!text || capacity <= 0) return 0;
    // Terminated before anything can fail, so a bad window leaves the caller with an empty string.
    text[0] = 0;
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(capacity), reinterpret_cast<LPARAM>(text)));
}

// A result of 0 can mean empty text or a bad window; the last error is set here only for the
// latter.
int GetWindowTextLengthW(HWND window) {
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}
