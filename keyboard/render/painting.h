// Painting the keyboard: the back buffer, the copy to the screen, and the
// release of mode images.
#pragma once

#include <windows.h>

struct KeyboardWindow;

// WM_PAINT between BeginPaint and EndPaint.
void PaintKeyboard(KeyboardWindow* kw, HDC dc, const RECT* update);
// Repaints region (null: all) into the back buffer and invalidates it.
void RefreshKeyboard(KeyboardWindow* kw, const RECT* region);
void ReleaseBackBuffer(KeyboardWindow* kw);
// Draws what lies in region into dc.
void PaintRegion(KeyboardWindow* kw, HDC dc, const RECT* region);
// Copies a client rectangle of the normal or pressed panel; nonzero on success.
BOOL BitBltRect(KeyboardWindow* kw, HDC dc, int left, int top, int right, int bottom, BOOL pressed);
// Deletes every mode image but keep; with keep null the preview goes too.
void ReleaseModeImages(KeyboardWindow* kw, HBITMAP keep);
