// Fonts of the keyboard: key labels as the settings or the skin ask, and
// the interface font of the calculator display.
#pragma once

#include <windows.h>

struct KeyboardWindow;
struct KeyboardSettings;

// Makes keyFont and largeKeyFont (twice the height). A size of 0 takes the
// skin's [Font] and, for the stored skin, saves the record with it.
void CreateKeyFonts(KeyboardWindow* kw, KeyboardSettings* settings);
// The system font at size x the border width.
HFONT CreateUiFont(BOOL bold, int size, BOOL clearType);
// False only on platforms before version 4 with a build number from 1 to 9999.
BOOL IsClearTypeAvailable();
// A high-resolution screen on which the system draws at low-resolution metrics.
BOOL IsPixelDoubled();
