// What a key does when it is released or repeats: a character, a key, a
// modifier, an accent or variant layer, a mode or language change, an Fx
// text or a calculator key.
#pragma once

#include <windows.h>

struct KeyboardWindow;

// The last character sent by any keyboard of the process, lower-cased.
extern WCHAR lastTypedChar;

// The action of key number key in the current state: 1 with an action code
// (a virtual key 0..0xFF or a command 0x100..0x31E) and a character (0:
// none), 0 when there is nothing to do. Accent keys do their work here.
BOOL ResolveKey(KeyboardWindow* kw, int key, INT* action, WCHAR* character);

// Performs the key's action; nonzero when a character or key was sent (then
// autorepeat goes on). repeat tells a repeat from the release; both act alike.
BOOL PerformKeyAction(KeyboardWindow* kw, int key, BOOL repeat);
