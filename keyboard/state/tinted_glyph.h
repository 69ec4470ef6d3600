// A glyph drawn in a colour at one size, kept so that a repaint copies it
// instead of tinting it again: one per mode for the Backspace key.
#pragma once

#include <windows.h>

#include "keyboard/files/gdi_handles.h"

struct TintedGlyph {
    BitmapHandle bitmap;          // size x size, 24 bits; null while nothing is kept
    HBITMAP source = nullptr;     // the glyph it was made from, not owned
    COLORREF colour = 0;          // the tint
    COLORREF key = 0;             // the colour of its pixels outside the glyph
    INT size = 0;
};

enum { kTintedGlyphModes = 6 };
