// The steps of painting a region: the normal panel with its labels, the
// pressed key, and the latched modifier keys.
#pragma once

#include <windows.h>

struct KeyboardWindow;

void DrawKeyLabels(KeyboardWindow* kw, HDC dc, const RECT* region);
// Whether DrawKeyLabels labels key in the current mode (its code and the
// skin's "HideLabels"), and the rectangle it hands DrawKeyLabel: the key
// shrunk by twice the border width on every side.
BOOL KeyLabelled(const KeyboardWindow* kw, int key);
RECT KeyLabelArea(const KeyboardWindow* kw, int key);
void DrawPressedKey(KeyboardWindow* kw, HDC dc, int key, const RECT* region);
// The pressed look on the key's own pixels only (two XOR layers).
void DrawShapedPressedKey(KeyboardWindow* kw, HDC dc, int key);
void DrawLatchedKeys(KeyboardWindow* kw, HDC dc, const RECT* region);
