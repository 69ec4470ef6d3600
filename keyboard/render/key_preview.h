// The key preview popup: the skin's KeyZoom picture with the pressed key's
// label on it, shown above the pen or in the middle above the keyboard.
#pragma once

#include <windows.h>

struct KeyboardWindow;

// 1 when the popup exists afterwards.
BOOL CreatePreview(KeyboardWindow* kw);
// Shows the popup for the pressed key; mode, command and Shift keys show none.
void ShowPreview(KeyboardWindow* kw);
void HidePreview(KeyboardWindow* kw);
// Destroys the popup and its picture; unregisterClass also drops the class.
void DestroyPreview(KeyboardWindow* kw, BOOL unregisterClass);
// Draws the picture and the pressed key's label into a client area of w x h.
void PaintPreview(KeyboardWindow* kw, HDC dc, int w, int h);
