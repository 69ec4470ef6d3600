#include "keyboard/keys/key_output.h"

#include <sip.h>

#include "keyboard/state/keyboard_window.h"

namespace {

constexpr DWORD kTypingPause = 10;

// A key pressed and let go: down first, so no key is left held.
BOOL PressKey(IIMCallback* callback, BYTE vk) {
    const bool down = !FAILED(callback->SendVirtualKey(vk, 0));
    // The release is sent even when the press failed; the result is true only if both succeeded.
    const bool up = !FAILED(callback->SendVirtualKey(vk, KEYEVENTF_KEYUP));
    return down && up;
}

BOOL SendCharacter(IIMCallback* callback, UINT vk, UINT keyFlags, WCHAR character) {
    UINT shiftState = 0;
    UINT ch = character;
    // With character 0 the count is 0, so the key goes out without text, as the arrows do.
    const bool down = !FAILED(callback->SendCharEvents(vk, keyFlags, character ? 1 : 0, &shiftState, &ch));
    const bool up = !FAILED(callback->SendCharEvents(vk, 0, 0, &shiftState, &ch));
    return down && up;
}

// The key that goes with a typed character: digits, capitals and space are
// their own keys, small letters their capitals.
UINT TextVirtualKey(WCHAR c) {
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u' ') return c;
    if (c >= u'a' && c <= u'z') return c - 0x20u;
    return 0;
}

}  // namespace

BOOL SendKeyCharacter(KeyboardWindow* kw, INT vk, WCHAR character) {
    if (!kw->callback) return FALSE;
    UINT keyFlags = KeyStateDownFlag;
    if (character == 0 || character == 0x09 || vk == 0x0D || vk == 0x20) {
        if (kw->pen.shiftOn) keyFlags |= KeyShiftAnyShiftFlag;
        if (kw->pen.ctrlOn) keyFlags |= KeyShiftAnyCtrlFlag;
    }
    return SendCharacter(kw->callback, static_cast<UINT>(vk), keyFlags, character);
}

BOOL SendVirtualKeyPress(KeyboardWindow* kw, INT vk) {
    if (!kw->callback) return FALSE;
    return PressKey(kw->callback, static_cast<BYTE>(vk & 0xFF));
}

void TypeText(KeyboardWindow* kw, const WCHAR* text) { TypeTextThrough(kw->callback, text); }

void TypeTextThrough(IIMCallback* callback, const WCHAR* text) {
    if (!callback || !text) return;
    for (const WCHAR* p = text; *p; ++p) {
        const WCHAR c = *p;
        // CR sends the Return and an LF right after it is skipped, while a lone LF sends its own.
        if (c == 0x0D || c == 0x0A) {
            // One Return for CR LF.
            if (c == 0x0A && p > text && p[-1] == 0x0D) continue;
            Sleep(kTypingPause);
            PressKey(callback, 0x0D);
            Sleep(kTypingPause);
            continue;
        }
        // A character with no matching key, such as a comma, goes out with key code 0 and is
        // carried by the character alone.
        SendCharacter(callback, TextVirtualKey(c), KeyStateDownFlag, c);
        Sleep(kTypingPause);
    }
}
