// Our own stroke font and key glyphs for the labels that a skin carries in its
// images (calculator keys, Enter, arrows): each glyph is a few strokes on a
// 10-unit-high cell, drawn smooth at any size.
#pragma once

#include <cstdint>
#include <string>

#include "tools/skin/skin_canvas.h"

namespace skintool {

// True when every character of the label (UTF-8) has a glyph.
bool CanDrawText(const std::string& text);
// True when the name is a known key glyph ("enter", "up", "calc", ...).
bool IsGlyphName(const std::string& name);

// Draws the text centred on (cx, cy) with a cap height of the given pixels.
void DrawText(Canvas& canvas, const std::string& text, double cx, double cy, double capHeight,
              std::uint32_t colour);
// Draws a named glyph centred on (cx, cy), size pixels high.
void DrawGlyph(Canvas& canvas, const std::string& name, double cx, double cy, double size, std::uint32_t colour);

}  // namespace skintool

namespace skintool {
// Width in pixels of the text drawn with the given cap height.
double TextWidth(const std::string& text, double capHeight);
}  // namespace skintool
