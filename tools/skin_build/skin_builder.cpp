/*
 * Turns a parsed skin source into the files of a skin, held in memory as named byte blocks.
 * BuildSkinMembers drives it: each mode is checked, then drawn once per variant by DrawModeImage
 * and encoded by AddPng, and the key preview and Skin.ini follow. The map panel and both visible
 * panels take their pixel edges from CellOf, so a key's drawn cell and its map area cover the same
 * pixels. KeysWithParts groups the parts of a key and CapShape fuses them, which relies on
 * KeyPartsJoin having passed.
 */
#include "tools/skin_build/skin_builder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/base/utf.h"
#include "tools/skin/skin_canvas.h"
#include "tools/skin_build/skin_font.h"

namespace skintool {

namespace {

// The mode names that BuildSkinMembers accepts; each becomes the stem of an image name. The same
// six are spelled out again in its error message and in IsSkinFileName of skin_output.cpp, so a
// new mode has to be added in all three places.
const char* const kModeNames[] = {"Default", "Large", "Calc", "NumSmall", "NumLarge", "Fx"};
// Black cannot collide with a key, because KeyMapColour sets red to 0xFF for every number.
const std::uint32_t kMapBackground = 0x000000;
const std::uint32_t kTransparent = 0xFF00FF;

// Pixel edges, right and bottom exclusive, so two neighbours share one edge value.
struct Cell {
    int left, top, right, bottom;
};

// Rounds the edges, not the sizes. The right edge of one key and the left edge of the next come
// from the same grid position and land on the same pixel, without gap or overlap, though widths
// may differ by one. With 12 units on 320 pixels, a key at x 1, w 1 runs from 27 to 53 and the
// next from 53 to 80. CapShape compares edges for equality and depends on this.
Cell CellOf(const KeySpec& key, const ModeSpec& mode, int width, int height) {
    auto px = [](double units, double grid, int size) { return static_cast<int>(std::lround(units * size / grid)); };
    return {px(key.x, mode.gridWidth, width), px(key.y, mode.gridHeight, height),
            px(key.x + key.w, mode.gridWidth, width), px(key.y + key.h, mode.gridHeight, height)};
}

// The outline of a key's cap: each part's cell less the insets, and across
// every seam where two parts touch a bridge as wide as their common edge, so
// that the parts join into one cap without a gap or a notch at the seam.
std::vector<RectF> CapShape(const std::vector<Cell>& parts, double side, double top, double bottom, double reach) {
    std::vector<RectF> shape;
    for (const Cell& c : parts) shape.push_back({c.left + side, c.top + top, c.right - side, c.bottom - bottom});
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = 0; j < parts.size(); ++j) {
            const Cell& a = parts[i];
            const Cell& b = parts[j];
            // The bridge runs reach pixels to either side of the seam but stops at the inset of
            // each part's far edge, so it cannot stick out of a short part. Parts that meet only
            // at a corner share no width and get none.
            if (a.bottom == b.top) {
                int left = std::max(a.left, b.left), right = std::min(a.right, b.right);
                if (left < right)
                    shape.push_back({left + side, std::max(a.bottom - reach, a.top + top), right - side,
                                     std::min(a.bottom + reach, b.bottom - bottom)});
            }
            if (a.right == b.left) {
                int upper = std::max(a.top, b.top), lower = std::min(a.bottom, b.bottom);
                if (upper < lower)
                    shape.push_back({std::max(a.right - reach, a.left + side), upper + top,
                                     std::min(a.right + reach, b.right - side), lower - bottom});
            }
        }
    return shape;
}

std::vector<RectF> Shifted(std::vector<RectF> shape, double dy) {
    for (RectF& r : shape) r.top += dy, r.bottom += dy;
    return shape;
}

void DrawCap(Canvas& panel, const SkinSource& s, const KeyStyle& style, const std::vector<Cell>& parts,
             bool pressed) {
    double m = s.margin, b = s.border, depth = style.flat ? 0 : s.depth;
    // The bridge must reach past the rounded corners on both sides of the seam, or notches would
    // show. With margin 1, radius 4, border 1 and depth 2 it is 14: the bridge's own rounding
    // starts 14 - 4 = 10 pixels from the seam, beyond the 1 + 2 + 4 = 7 pixels where the upper
    // part's corners begin.
    double reach = 2 * (m + s.radius + b) + depth;
    double innerRadius = std::max(0.0, s.radius - b);
    std::vector<RectF> cap = CapShape(parts, m, m, m + depth, reach);
    // Inset by the border on every side, so that painting it over the cap leaves a ring of the
    // border colour.
    std::vector<RectF> inner = CapShape(parts, m + b, m + b, m + depth + b, reach);
    // A flat cap has no shadow and looks the same pressed or not; only the ink of its label
    // changes, in DrawDecoration.
    if (style.flat) {
        FillRoundRects(panel, cap, s.radius, s.borderColour, s.borderColour);
        FillRoundRects(panel, inner, innerRadius, style.capTop, style.capBottom);
        return;
    }
    // A pressed cap moves down into the strip that the bottom inset kept free for the shadow. It
    // then ends one margin above the cell's bottom edge and casts no shadow.
    if (pressed) {
        cap = Shifted(cap, depth);
        inner = Shifted(inner, depth);
    } else if (depth > 0) {
        FillRoundRects(panel, Shifted(cap, depth), s.radius, s.shadowColour, s.shadowColour);
    }
    FillRoundRects(panel, cap, s.radius, s.borderColour, s.borderColour);
    std::uint32_t top = pressed ? style.pressedTop : style.capTop;
    std::uint32_t bottom = pressed ? style.pressedBottom : style.capBottom;
    FillRoundRects(panel, inner, innerRadius, top, bottom);
}

// Labels and glyphs sit on the largest part of a key.
void DrawDecoration(Canvas& panel, const SkinSource& s, const KeySpec& key, const KeyStyle& style,
                    const std::vector<Cell>& parts, bool pressed) {
    // On equal areas the part that comes first in the source wins.
    Cell cell = parts[0];
    for (const Cell& c : parts)
        if ((c.right - c.left) * (c.bottom - c.top) > (cell.right - cell.left) * (cell.bottom - cell.top)) cell = c;
    // At least one pixel, so a pressed label moves even in a skin without depth. It moves half as
    // far to the right as down.
    double shift = pressed && !style.flat ? std::max(1.0, s.depth) : 0;
    double cx = (cell.left + cell.right) / 2.0 + shift * 0.5;
    double cy = (cell.top + cell.bottom - s.depth) / 2.0 + shift;
    double capW = cell.right - cell.left - 2 * s.margin;
    double capH = cell.bottom - cell.top - 2 * s.margin - s.depth;
    // A key with both a glyph and a label shows the glyph only.
    if (!key.glyph.empty()) {
        double size = std::min(capH * 0.6, capW * 0.6);
        DrawGlyph(panel, key.glyph, cx, cy, size, pressed ? style.pressedInk : style.ink);
    } else if (!key.label.empty()) {
        // Text width grows in proportion to height, so one scaling step is enough to fit 80% of
        // the cap. With capW 40, a height of 20 and a width of 50 become 20 * 32 / 50 = 12.8. The
        // floor of 5 pixels takes precedence over the fit.
        double height = std::max(5.0, std::round(capH * 0.5));
        double width = TextWidth(key.label, height);
        if (width > capW * 0.8) height = std::max(5.0, height * capW * 0.8 / width);
        DrawText(panel, key.label, cx, cy, height, pressed ? style.pressedInk : style.ink);
    }
}

// The keys of a mode with their parts: statements with the same key number
// are parts of one key (key 0, which no map defines, is never joined).
std::vector<std::pair<const KeySpec*, std::vector<Cell>>> KeysWithParts(const ModeSpec& mode, int width,
                                                                        int height) {
    // The first statement of a key supplies its style, label and glyph; later ones add only their
    // cells. The pointers lead into mode.keys, so the mode must outlive the result.
    std::vector<std::pair<const KeySpec*, std::vector<Cell>>> keys;
    for (const KeySpec& key : mode.keys) {
        Cell cell = CellOf(key, mode, width, height);
        auto it = std::find_if(keys.begin(), keys.end(),
                               [&](const auto& k) { return key.number != 0 && k.first->number == key.number; });
        if (it == keys.end()) keys.push_back({&key, {cell}});
        else it->second.push_back(cell);
    }
    return keys;
}

Canvas DrawPanel(const SkinSource& s, const ModeSpec& mode, int width, int height, bool pressed) {
    Canvas panel(width, height, 0);
    for (int y = 0; y < height; ++y) {
        // Samples the gradient at the middle of each row: with 4 rows the mix runs 0.125, 0.375,
        // 0.625, 0.875.
        std::uint32_t colour = Mix(s.backgroundTop, s.backgroundBottom, (y + 0.5) / height);
        FillExact(panel, 0, y, width, y + 1, colour);
    }
    for (const auto& [key, parts] : KeysWithParts(mode, width, height)) {
        // Throws if the style is not in the map, so the source must define every style that its
        // keys name.
        const KeyStyle& style = s.styles.at(key->style);
        DrawCap(panel, s, style, parts, pressed);
        DrawDecoration(panel, s, *key, style, parts, pressed);
    }
    return panel;
}

// Fills whole cells without the margins of the caps, so touching keys leave no background between
// them. Keys numbered 0 stay background, and where cells overlap the later statement wins.
Canvas DrawMapPanel(const ModeSpec& mode, int width, int height) {
    Canvas panel(width, height, kMapBackground);
    for (const KeySpec& key : mode.keys) {
        if (key.number == 0) continue;
        Cell cell = CellOf(key, mode, width, height);
        FillExact(panel, cell.left, cell.top, cell.right, cell.bottom, KeyMapColour(key.number));
    }
    return panel;
}

// Places three panels of equal size side by side: map, normal, pressed. A 480 by 160 mode gives an
// image 1440 pixels wide, with the panels at x 0, 480 and 960.
Canvas DrawModeImage(const SkinSource& s, const ModeSpec& mode, int width, int height) {
    Canvas image(width * 3, height, 0);
    Paste(image, DrawMapPanel(mode, width, height), 0, 0);
    Paste(image, DrawPanel(s, mode, width, height, false), width, 0);
    Paste(image, DrawPanel(s, mode, width, height, true), 2 * width, 0);
    return image;
}

// The key preview: one large cap on magenta, which the popup leaves out.
Canvas DrawKeyZoom(const SkinSource& s, int width, int height) {
    // Starts from the background colour rather than magenta, so that the smoothed edge pixels of
    // the cap blend with the skin's background and carry no magenta fringe.
    Canvas zoom(width, height, s.backgroundTop);
    const KeyStyle& style = s.styles.at("key");
    double radius = s.radius * 2;
    RectF outer{0, 0, static_cast<double>(width), static_cast<double>(height)};
    FillRoundRect(zoom, outer, radius, s.borderColour, s.borderColour);
    double b = s.border * 2;
    RectF inner{b, b, width - b, height - b};
    FillRoundRect(zoom, inner, std::max(0.0, radius - b), style.capTop, style.capBottom);
    // Pixels that the cap does not cover at all stay transparent.
    Canvas mask(width, height, 0);
    // Coverage is read from a separate mask because the colours in zoom cannot tell it: a cap
    // pixel may equal the background. A pixel with even slight coverage is kept.
    FillRoundRect(mask, outer, radius, 0xFFFFFF, 0xFFFFFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask.At(x, y) == 0) zoom.Set(x, y, kTransparent);
    return zoom;
}

std::string SkinIni(const SkinSource& s) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
    std::string source = s.sourcePath.substr(s.sourcePath.find_last_of('/') + 1);
    // MadeBySkinBuild in skin_output.cpp recognises our folders by the start of this line and by
    // its "made by zkbd-tool skin build". If the wording changes here alone, later builds refuse
    // to write into folders made before.
    std::string ini = "; Skin " + s.name + ", made by zkbd-tool skin build from " + source + "\r\n";
    ini += "[General]\r\nHasMap=1\r\nHasPressedState=1\r\n";
    if (s.scheme == VariantScheme::Landscape) ini += "LandscapeSupport=1\r\n";
    if (s.scheme == VariantScheme::Resolutions) {
        ini += "Resolutions=";
        for (size_t i = 0; i < s.variants.size(); ++i)
            ini += (i ? "," : "") + std::to_string(s.variants[i].screenWidth);
        ini += "\r\n";
    }
    for (const auto& [key, value] : s.general) ini += key + "=" + value + "\r\n";
    if (!s.font.empty()) {
        ini += "[Font]\r\n";
        for (const auto& [key, value] : s.font) ini += key + "=" + value + "\r\n";
    }
    return ini;
}

// Appends the member only once encoding has succeeded, and puts the file name before the encoder's
// own message.
bool AddPng(std::vector<PackMember>& members, const std::string& name, const Canvas& canvas, std::string& error) {
    PackMember member{platform::FromUtf8(name), {}};
    if (!EncodePng(canvas, member.bytes, error)) {
        error = "cannot encode " + name + ": " + error;
        return false;
    }
    members.push_back(std::move(member));
    return true;
}

}  // namespace

// The number must stay below 256, since a larger one would spill into the green byte. Green only
// spreads neighbouring numbers apart: key 5 gives 5 * 53 = 265, low byte 9, so 0xFF0905.
std::uint32_t KeyMapColour(int key) {
    return 0xFF0000u | (static_cast<std::uint32_t>((key * 53) & 0xFF) << 8) | static_cast<std::uint32_t>(key);
}

// Parts of one key must join into one area: each touches another along an edge.
bool KeyPartsJoin(const ModeSpec& mode, std::string& error) {
    std::map<int, std::vector<const KeySpec*>> parts;
    for (const KeySpec& key : mode.keys)
        if (key.number != 0) parts[key.number].push_back(&key);
    // Works in grid units, before rounding to pixels, and asks for equal edges with a common
    // stretch. A part at x 0, y 0, w 2, h 1 touches one at x 1, y 1, w 1, h 1; moved to x 2 the
    // second shares only a corner and does not count.
    auto touch = [](const KeySpec* a, const KeySpec* b) {
        bool vertical = (a->y + a->h == b->y || b->y + b->h == a->y) &&
                        std::min(a->x + a->w, b->x + b->w) > std::max(a->x, b->x);
        bool horizontal = (a->x + a->w == b->x || b->x + b->w == a->x) &&
                          std::min(a->y + a->h, b->y + b->h) > std::max(a->y, b->y);
        return vertical || horizontal;
    };
    for (const auto& [number, list] : parts) {
        std::vector<bool> reached(list.size(), false);
        // Spreads from the first part over touching ones until a pass adds none. Parts may thus
        // join through others, in any order of statements.
        reached[0] = true;
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = 0; i < list.size(); ++i)
                for (size_t j = 0; j < list.size(); ++j)
                    if (reached[i] && !reached[j] && touch(list[i], list[j])) reached[j] = grew = true;
        }
        for (size_t i = 0; i < list.size(); ++i)
            if (!reached[i]) {
                error = list[i]->where + ": key " + std::to_string(number) + " in mode " + mode.name +
                        " has a part that does not touch its other parts";
                return false;
            }
    }
    return true;
}

// On failure members may already hold images of earlier modes, so the caller should use it only
// after true.
bool BuildSkinMembers(const SkinSource& s, std::vector<PackMember>& members, std::string& error) {
    members.clear();
    for (const ModeSpec& mode : s.modes) {
        if (!KeyPartsJoin(mode, error)) return false;
        if (std::find(std::begin(kModeNames), std::end(kModeNames), mode.name) == std::end(kModeNames)) {
            error = mode.where + ": mode " + mode.name + " is not one of Default, Large, Calc, NumSmall, NumLarge, Fx";
            return false;
        }
        for (size_t v = 0; v < s.variants.size(); ++v) {
            // The sizes run parallel to the variants, so both lists need the same length and
            // order; the same goes for keyZoomSizes below.
            auto [width, height] = mode.sizes[v];
            if (!AddPng(members, mode.name + s.variants[v].suffix + ".png", DrawModeImage(s, mode, width, height),
                        error))
                return false;
        }
    }
    if (!s.keyZoomSizes.empty()) {
        // The plain KeyZoom.png is made in any case, at the first size. The loop then skips
        // variants without a suffix, which would add the same name again.
        if (!AddPng(members, "KeyZoom.png", DrawKeyZoom(s, s.keyZoomSizes[0].first, s.keyZoomSizes[0].second),
                    error))
            return false;
        for (size_t v = 0; v < s.variants.size(); ++v) {
            if (s.variants[v].suffix.empty()) continue;
            auto [width, height] = s.keyZoomSizes[v];
            if (!AddPng(members, "KeyZoom" + s.variants[v].suffix + ".png", DrawKeyZoom(s, width, height), error))
                return false;
        }
    }
    std::string ini = SkinIni(s);
    members.push_back({u"Skin.ini", std::vector<unsigned char>(ini.begin(), ini.end())});
    return true;
}

}  // namespace skintool
