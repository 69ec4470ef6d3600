// The key-map panel's colour code, for the keyboard and the skin tools
// alike: a pixel whose red byte is 0xF0 or more marks a key, and its blue
// byte (1 to 127) is the key's number; green is free. Any other pixel is
// background. The keyboard reads the panel as 0x00BBGGRR (the bitmap's byte
// order), the skin tools hold colours as 0x00RRGGBB, so both are named here.
#pragma once

#include <windows.h>

enum MapColourOrder {
    kMapColourBgr,  // 0x00BBGGRR, as ReadMapPixel gives it
    kMapColourRgb,  // 0x00RRGGBB, as the skin tools draw
};

enum { kKeyMarkRed = 0xF0 };

int MapColourRed(DWORD colour, MapColourOrder order);
int MapColourBlue(DWORD colour, MapColourOrder order);

// Whether the red byte marks a key, whatever the blue byte holds.
BOOL IsKeyMark(DWORD colour, MapColourOrder order);

// The key number the colour names, 0 for background.
int KeyOfMapColour(DWORD colour, MapColourOrder order);
