// A glyph drawn in a colour at one size, kept so that a repaint copies it
// instead of tinting it again: one per mode for the Backspace key.
#pragma once

#include <windows.h>

struct TintedGlyph {
    HBITMAP bitmap;    // size x size, 24 bits; null while nothing is kept
    HBITMAP source;    // the glyph it was made from
    COLORREF colour;   // the tint
    COLORREF key;      // the colour of its pixels outside the glyph
    INT size;
};

enum { kTintedGlyphModes = 6 };
