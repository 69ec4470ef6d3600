// The steps of painting a region: the normal panel with its labels, the
// pressed key, and the latched modifier keys.
#pragma once

#include <windows.h>

struct KeyboardWindow;

void DrawKeyLabels(KeyboardWindow* kw, HDC dc, const RECT* region);
void DrawPressedKey(KeyboardWindow* kw, HDC dc, int key, const RECT* region);
// The pressed look on the key's own pixels only (two XOR layers).
void DrawShapedPressedKey(KeyboardWindow* kw, HDC dc, int key);
void DrawLatchedKeys(KeyboardWindow* kw, HDC dc, const RECT* region);
