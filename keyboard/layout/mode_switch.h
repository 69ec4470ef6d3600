// Switching the keyboard to a mode: key map, mode image, scale, panel size,
// key rectangles from the skin's key-map panel.
#pragma once

#include <windows.h>

struct KeyboardWindow;

// 1 on success, 0 on failure (reported once per kind through the options program).
BOOL SetMode(KeyboardWindow* kw, int mode);
// After a failed switch: the skin "iSkin" with the language "US" in the text
// mode the settings chose, for this session only (nothing is stored). With
// Large, mode 0 is no mode of this keyboard; the secondary language's map
// may be the one that failed.
BOOL ShowFallbackSkin(KeyboardWindow* kw);
// Starts the options program to show the message of an error code.
void ReportModeError(KeyboardWindow* kw, int code);
// The key-map panel's colour 0x00BBGGRR at a point, or 0; with scaled, x and
// y are window coordinates.
DWORD ReadMapPixel(KeyboardWindow* kw, int x, int y, BOOL scaled);
// Fills the rectangles (and map colours) that the skin description left
// empty from the key-map panel of the mode image.
void AttachKeyMapping(KeyboardWindow* kw);
// Whether no other key's colour shows inside the key's rectangle.
BOOL IsRectangularKey(KeyboardWindow* kw, int key);
