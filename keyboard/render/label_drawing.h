// Drawing a key's label: its text in the skin's colours, the Backspace
// glyph, and the calculator display on its key.
#pragma once

#include <windows.h>

#include "keyboard/state/tinted_glyph.h"

struct KeyboardWindow;

// The label of key number key in rect, by the rules of the current mode.
void DrawKeyLabel(KeyboardWindow* kw, HDC dc, int key, const RECT* rect);

// What DrawKeyLabel draws for key in rect now: LabelGlyph for the
// Backspace glyph, LabelText with the text and the box it is drawn in
// (whether centred; a long Fx text is cut to fit), LabelNone for nothing
// (the calculator's display counts as none).
enum KeyLabelKind { LabelNone, LabelGlyph, LabelText };
KeyLabelKind LayOutKeyLabel(KeyboardWindow* kw, HDC dc, int key, const RECT* rect, WCHAR* label, int capacity,
                            RECT* box, BOOL* centred);
// Mode Fx: a label of more than 6 characters that would end beyond
// available pixels (in the DC's font) is cut, its last kept character
// becoming an ellipsis.
void FitFxLabel(HDC dc, WCHAR* label, int available);
// A 16 x 16 black-on-white glyph, its black pixels in colour, scaled to
// the rectangle and centred in it; the pixels around the glyph keep theirs.
void DrawTintedGlyph(HDC dc, HBITMAP glyph, const RECT* rect, COLORREF colour);
// The same pixels, from a tinted copy kept in cache and made again when the
// glyph, the colour or the size changes.
void DrawCachedTintedGlyph(HDC dc, TintedGlyph* cache, HBITMAP glyph, const RECT* rect, COLORREF colour);
void ReleaseTintedGlyph(TintedGlyph* cache);
// The calculator's display text and indicators in rect (remembered as the
// display rectangle), in the current text colour.
void DrawCalculatorDisplay(KeyboardWindow* kw, HDC dc, const RECT* rect);
