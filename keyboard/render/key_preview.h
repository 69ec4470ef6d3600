// The key preview popup.
#pragma once

#include <windows.h>

struct KeyboardWindow;

// 1 when the popup exists afterwards.
BOOL CreatePreview(KeyboardWindow* kw);
// Destroys the popup and its picture; unregisterClass also drops the class.
void DestroyPreview(KeyboardWindow* kw, BOOL unregisterClass);
void HidePreview(KeyboardWindow* kw);
