// The pen on the keyboard: pressing with its sound or pulse, sliding,
// lifting (a gesture or the key's action, then a mode switch it asked for),
// and autorepeat.
#pragma once

#include <windows.h>

struct KeyboardWindow;

enum { REPEAT_DELAY_TIMER = 2, REPEAT_RATE_TIMER = 3 };

void OnPenDown(KeyboardWindow* kw, int x, int y);
void OnPenMove(KeyboardWindow* kw, int x, int y);
void OnPenUp(KeyboardWindow* kw, int x, int y);
// Nonzero while repeating goes on.
BOOL OnRepeatTimer(KeyboardWindow* kw);
// The key number under a client point, or 0.
int HitTestKey(KeyboardWindow* kw, int x, int y);
