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
// Starts the options program to show the message of an error code; false
// when it could not be started.
BOOL ReportModeError(KeyboardWindow* kw, int code);
// Shows a failure that could not be shown when it happened (the keyboard's
// timer after its quiet first seconds, and each time the panel is shown).
void ShowPendingReport(KeyboardWindow* kw);
// The timer that shows a failure of the quiet first seconds after them.
enum { PENDING_REPORT_TIMER = 4 };
// The key-map panel's colour 0x00BBGGRR at a point, or 0; with scaled, x and
// y are window coordinates.
DWORD ReadMapPixel(KeyboardWindow* kw, int x, int y, BOOL scaled);
// Fills the rectangles (and map colours) that the skin description left
// empty from the key-map panel of the mode image.
void AttachKeyMapping(KeyboardWindow* kw);
// Whether no other key's colour shows inside the key's rectangle.
BOOL IsRectangularKey(KeyboardWindow* kw, int key);
