/*
 * Holds letters and key pictures as short path strings and draws them as strokes on a canvas.
 * MakeGlyph turns each path into line segments, and Font and Glyphs keep the results in tables
 * built on first use. DrawText and DrawGlyph look up entries there and pass them to Draw, which
 * scales, centres and strokes them. TextWidth measures by the same rules as DrawText, so a caller
 * can fit a label before drawing it.
 */
#include "tools/skin_build/skin_font.h"

#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <vector>

namespace skintool {

namespace {

// The width is the advance in the same units as the strokes; the gap between characters is added
// in Draw.
struct Glyph {
    double width;
    std::vector<Segment> strokes;  // in units: 10 units from cap top to baseline
};

// Paths: "M x y" moves, "L x y" draws a line, "A cx cy rx ry from to" draws an
// elliptic arc (degrees; 0 points right, 90 points down).
Glyph MakeGlyph(double width, const char* path) {
    Glyph glyph{width, {}};
    std::istringstream in(path);
    std::string op;
    double x = 0, y = 0;
    while (in >> op) {
        if (op == "M") {
            in >> x >> y;
        } else if (op == "L") {
            double nx, ny;
            in >> nx >> ny;
            glyph.strokes.push_back({x, y, nx, ny});
            x = nx;
            y = ny;
        } else if (op == "A") {
            double cx, cy, rx, ry, a0, a1;
            in >> cx >> cy >> rx >> ry >> a0 >> a1;
            // One segment for every 12 degrees, but at least 4: a full circle gets 30, the 75
            // degree tail of the 6 gets 6. The absolute value is needed because an arc may run
            // backwards, as from 340 to 90 in S. End angles above 360 let an arc pass through 0.
            int steps = std::max(4, static_cast<int>(std::fabs(a1 - a0) / 12));
            double px = cx + rx * std::cos(a0 * std::numbers::pi / 180);
            double py = cy + ry * std::sin(a0 * std::numbers::pi / 180);
            for (int i = 1; i <= steps; ++i) {
                double a = (a0 + (a1 - a0) * i / steps) * std::numbers::pi / 180;
                double nx = cx + rx * std::cos(a);
                double ny = cy + ry * std::sin(a);
                glyph.strokes.push_back({px, py, nx, ny});
                px = nx;
                py = ny;
            }
            // A following L continues from the arc's end: in R the bowl ends at (3.3, 5.4), where
            // the line back to the stem begins.
            x = px;
            y = py;
        }
    }
    return glyph;
}

// Dots are strokes 0.1 units long that become visible through the stroke thickness. The space has
// a width but no strokes, so it counts as drawable and only moves the next character on. The table
// never changes once built, so pointers to its entries stay valid.
const std::map<char32_t, Glyph>& Font() {
    static const std::map<char32_t, Glyph> font = {
        {U'0', MakeGlyph(6, "A 3 5 3 5 0 360")},
        {U'1', MakeGlyph(5, "M 0.8 2.2 L 3.2 0 L 3.2 10")},
        {U'2', MakeGlyph(6, "A 3 3 3 3 190 380 L 0 10 L 6 10")},
        {U'3', MakeGlyph(6, "A 3 2.6 2.7 2.6 200 450 A 3 7.4 3 2.6 270 520")},
        {U'4', MakeGlyph(6.4, "M 4.6 10 L 4.6 0 L 0 7 L 6.4 7")},
        {U'5', MakeGlyph(6, "M 5.6 0 L 1 0 L 0.7 4.5 A 2.9 6.8 3.1 3.2 225 500")},
        {U'6', MakeGlyph(6, "A 3 7 3 3 0 360 M 0 7 A 5.2 7 5.2 7 180 255")},
        {U'7', MakeGlyph(6, "M 0 0 L 6 0 L 2 10")},
        {U'8', MakeGlyph(6, "A 3 2.5 2.6 2.5 0 360 A 3 7.3 3 2.7 0 360")},
        {U'9', MakeGlyph(6, "A 3 3 3 3 0 360 M 6 3 A 0.8 3 5.2 7 0 75")},
        {U'A', MakeGlyph(6.6, "M 0 10 L 3.3 0 L 6.6 10 M 1.2 6.6 L 5.4 6.6")},
        {U'C', MakeGlyph(6.4, "A 4.2 5 4.2 5 40 320")},
        {U'M', MakeGlyph(7.4, "M 0 10 L 0 0 L 3.7 7 L 7.4 0 L 7.4 10")},
        {U'R', MakeGlyph(6, "M 0 10 L 0 0 L 3.3 0 A 3.3 2.7 2.6 2.7 270 450 L 0 5.4 M 3 5.4 L 6 10")},
        {U'S', MakeGlyph(6, "A 3 2.6 2.9 2.6 340 90 A 3 7.5 3 2.5 270 520")},
        {U'a', MakeGlyph(5.6, "A 2.8 7 2.8 3 0 360 M 5.6 4 L 5.6 10")},
        {U'b', MakeGlyph(5.8, "M 0 0 L 0 10 A 2.9 7 2.9 3 0 360")},
        {U'c', MakeGlyph(5.2, "A 3.1 7 3.1 3 40 320")},
        {U'x', MakeGlyph(5.4, "M 0 4 L 5.4 10 M 5.4 4 L 0 10")},
        {U'.', MakeGlyph(1.6, "M 0.8 9.6 L 0.8 9.7")},
        {U'/', MakeGlyph(4.4, "M 4.4 0 L 0 10")},
        {U'+', MakeGlyph(6.4, "M 0 5.2 L 6.4 5.2 M 3.2 2 L 3.2 8.4")},
        {U'-', MakeGlyph(5, "M 0 5.2 L 5 5.2")},
        {U'\u2212', MakeGlyph(6.4, "M 0 5.2 L 6.4 5.2")},
        {U'\u00D7', MakeGlyph(6, "M 0.6 2.6 L 5.4 7.4 M 5.4 2.6 L 0.6 7.4")},
        {U'\u00F7', MakeGlyph(6.4, "M 0 5.2 L 6.4 5.2 M 3.2 1.9 L 3.2 2 M 3.2 8.4 L 3.2 8.5")},
        {U'=', MakeGlyph(6.4, "M 0 3.7 L 6.4 3.7 M 0 6.7 L 6.4 6.7")},
        {U'\u00B1', MakeGlyph(6.4, "M 0 4 L 6.4 4 M 3.2 1 L 3.2 7 M 0 9.6 L 6.4 9.6")},
        {U'%', MakeGlyph(7, "M 6.2 0.4 L 0.8 9.6 A 1.6 2 1.5 2 0 360 A 5.4 8 1.5 2 0 360")},
        {U'\u221A', MakeGlyph(8, "M 0 5.6 L 1.6 5 L 3.4 10 L 5.8 0 L 8.4 0")},
        {U' ', MakeGlyph(3, "")},
    };
    return font;
}

// Names are matched exactly, including case. All pictures share the 10-unit height but not the
// width: backspace, 12 units wide, takes 24 pixels at size 20.
const std::map<std::string, Glyph>& Glyphs() {
    static const std::map<std::string, Glyph> glyphs = {
        {"enter", MakeGlyph(10, "M 9 0.5 L 9 6.5 L 1 6.5 M 4 3.5 L 1 6.5 L 4 9.5")},
        {"up", MakeGlyph(10, "M 5 9.5 L 5 0.8 M 1.4 4.4 L 5 0.8 L 8.6 4.4")},
        {"down", MakeGlyph(10, "M 5 0.5 L 5 9.2 M 1.4 5.6 L 5 9.2 L 8.6 5.6")},
        {"left", MakeGlyph(10, "M 9.5 5 L 0.8 5 M 4.4 1.4 L 0.8 5 L 4.4 8.6")},
        {"right", MakeGlyph(10, "M 0.5 5 L 9.2 5 M 5.6 1.4 L 9.2 5 L 5.6 8.6")},
        {"backspace",
         MakeGlyph(12, "M 11.5 1 L 4 1 L 0.5 5 L 4 9 L 11.5 9 L 11.5 1 M 6 3 L 9.5 7 M 9.5 3 L 6 7")},
        {"calc", MakeGlyph(8, "M 0.5 0 L 7.5 0 L 7.5 10 L 0.5 10 L 0.5 0 M 2 2.3 L 6 2.3 M 2.2 5.2 L 2.3 5.2 "
                              "M 4 5.2 L 4.1 5.2 M 5.8 5.2 L 5.9 5.2 M 2.2 7.8 L 2.3 7.8 M 4 7.8 L 4.1 7.8 "
                              "M 5.8 7.8 L 5.9 7.8")},
        {"tape", MakeGlyph(8, "M 0.5 0 L 7.5 0 L 7.5 8.5 L 6.2 10 L 4.8 8.5 L 3.4 10 L 2 8.5 L 0.5 10 L 0.5 0 "
                              "M 2.2 2.6 L 5.8 2.6 M 2.2 4.8 L 5.8 4.8 M 2.2 7 L 4.4 7")},
    };
    return glyphs;
}

// Expects well-formed UTF-8: the lead byte alone decides the length, and following bytes are not
// checked. The bytes C3 97 give 3 << 6 | 0x17 = 0xD7, the multiplication sign. A sequence cut off
// by the end of the text yields what was read so far.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

// Gaps count only between glyphs, so the total is centred without a trailing gap. The text 12
// takes 5 + 1.9 + 6 = 12.9 units; at size 20 the scale is 2, the width 25.8 pixels, and drawing
// starts 12.9 pixels left of cx.
void Draw(Canvas& canvas, const std::vector<const Glyph*>& glyphs, double gap, double cx, double cy, double size,
          double thickness, std::uint32_t colour) {
    double scale = size / 10;
    double width = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) width += glyphs[i]->width + (i > 0 ? gap : 0);
    double x = cx - width * scale / 2;
    double top = cy - size / 2;
    std::vector<Segment> all;
    for (const Glyph* g : glyphs) {
        for (const Segment& s : g->strokes)
            all.push_back({x + s.x0 * scale, top + s.y0 * scale, x + s.x1 * scale, top + s.y1 * scale});
        x += (g->width + gap) * scale;
    }
    StrokeSegments(canvas, all, thickness, colour);
}

}  // namespace

// An empty label is refused, though it has no character that lacks a glyph.
bool CanDrawText(const std::string& text) {
    for (char32_t c : DecodeUtf8(text))
        if (!Font().count(c)) return false;
    return !text.empty();
}

bool IsGlyphName(const std::string& name) { return Glyphs().count(name) > 0; }

void DrawText(Canvas& canvas, const std::string& text, double cx, double cy, double capHeight,
              std::uint32_t colour) {
    // Characters without a glyph are left out together with their gap, just as TextWidth leaves
    // them out.
    std::vector<const Glyph*> glyphs;
    for (char32_t c : DecodeUtf8(text)) {
        auto it = Font().find(c);
        if (it != Font().end()) glyphs.push_back(&it->second);
    }
    // The gap of 1.9 units must match the one in TextWidth, or labels would be fitted to a wrong
    // width. Strokes are 14% of the height but at least one pixel, a floor that applies below
    // about 7 pixels.
    Draw(canvas, glyphs, 1.9, cx, cy, capHeight, std::max(1.0, capHeight * 0.14), colour);
}

void DrawGlyph(Canvas& canvas, const std::string& name, double cx, double cy, double size, std::uint32_t colour) {
    auto it = Glyphs().find(name);
    if (it == Glyphs().end()) return;
    Draw(canvas, {&it->second}, 0, cx, cy, size, std::max(1.0, size * 0.12), colour);
}

}  // namespace skintool

namespace skintool {

// Counts the gap only from the second known character on, hence n++ after the lookup. The text 12
// at height 20 gives 12.9 * 20 / 10 = 25.8, the width that Draw centres.
double TextWidth(const std::string& text, double capHeight) {
    double units = 0;
    int n = 0;
    for (char32_t c : DecodeUtf8(text)) {
        auto it = Font().find(c);
        if (it == Font().end()) continue;
        units += it->second.width + (n++ > 0 ? 1.9 : 0);
    }
    return units * capHeight / 10;
}

}  // namespace skintool
