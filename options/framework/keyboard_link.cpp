/*
 * Tells the keyboard to reload its settings and switches the current input method to it or away
 * from it, using window messages, a named event and the SIP functions.
 */
#include "options/framework/keyboard_link.h"

#include <sip.h>

#include "keyboard/files/keyboard_contract.h"

void NotifyKeyboard(HWND keyboardWindow) {
    // The handle may be of a window that has gone; then, or when posting fails, the event is used.
    if (keyboardWindow && IsWindow(keyboardWindow) &&
        PostMessageW(keyboardWindow, WM_KBD_CONTROL, KBD_REFRESH, 0))
        return;
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, KBD_REFRESH_EVENT);
    if (!event) return;
    EventModify(event, EVENT_SET);
    CloseHandle(event);
}

BOOL SelectKeyboardInputMethod() {
    CLSID keyboard = CLSID_Keyboard;
    return SipSetCurrentIM(&keyboard);
}

bool RestoreDefaultInputMethod() {
    CLSID current = {};
    // A failed query also ends here with true, and nothing is switched.
    if (!SipGetCurrentIM(&current) || current != CLSID_Keyboard) return true;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Sip", 0, 0, &key) != ERROR_SUCCESS) return false;
    WCHAR text[64] = {};
    DWORD type = 0;
    // One character is held back, so the zeroed buffer stays terminated even if the stored string
    // is not.
    DWORD size = sizeof(text) - sizeof(WCHAR);
    const LONG read = RegQueryValueExW(key, u"DefaultIm", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_SZ) return false;
    CLSID previous = {};
    if (FAILED(CLSIDFromString(text, &previous))) return false;
    return SipSetCurrentIM(&previous) != FALSE;
}
