// What reaches the application: characters and keys through the SIP
// manager's callback. The key actions, the gestures, the Fx texts and the
// calculator all send through here.
#pragma once

#include <windows.h>

struct KeyboardWindow;
class IIMCallback;

// A key press carrying a character (0: the key alone): key down with the
// character, then key up. Characters that carry their case in themselves go
// without modifier flags; a bare key, Tab, Return and Space carry the latched
// Shift and Ctrl. 1 when both calls succeed.
BOOL SendKeyCharacter(KeyboardWindow* kw, INT vk, WCHAR character);
// A plain virtual key press: key down, then key up. 1 when both succeed.
BOOL SendVirtualKeyPress(KeyboardWindow* kw, INT vk);
// Types a text one key at a time, 10 ms apart; CR, LF and CR LF are one
// Return each.
void TypeText(KeyboardWindow* kw, const WCHAR* text);
// The same through a callback of its own (the calculator keeps a copy of
// the window's); nothing without one.
void TypeTextThrough(IIMCallback* callback, const WCHAR* text);
