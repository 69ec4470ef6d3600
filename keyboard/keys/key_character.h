// The character a character key stands for in the current state of Shift,
// Caps, Ctrl and the accent and variant layers. Typing and the key labels
// both ask here, so a key always types what it shows.
#pragma once

#include <windows.h>

struct KeyboardWindow;
struct PenState;

// Whether the key is shifted now: Shift XOR Caps.
BOOL IsKeyShifted(const PenState& pen);

// The character of key number key (0..127). With labelForm, Ctrl is ignored
// (a label shows the letter, not its control code). 0 when there is none.
WCHAR GetKeyCharacter(const KeyboardWindow* kw, int key, BOOL labelForm);
