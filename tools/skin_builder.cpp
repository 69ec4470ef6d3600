/*
 * Draws a skin from its parsed source and returns it as named members in memory: PNG images for
 * the modes, optional key previews and a Skin.ini. BuildSkinMembers drives the work, once per mode
 * and screen variant; DrawModeImage joins a key map and two drawn panels into one image, and
 * AddPng encodes it. All panels take their key positions from CellOf, which keeps the map aligned
 * with the visible keys. Index v links s.variants with mode.sizes and s.keyZoomSizes, so these
 * lists must run in the same order.
 */
#include "tools/skin_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/utf.h"
#include "tools/skin_canvas.h"
#include "tools/skin_font.h"

namespace skintool {

namespace {

// The accepted mode names, which also become the stems of the image names. The error text in
// BuildSkinMembers repeats this list and must change with it.
const char* const kModeNames[] = {"Default", "Large", "Calc", "NumSmall", "NumLarge", "Fx"};
// Black has no red, whereas KeyMapColour gives each key full red, so background cannot be taken
// for a key.
const std::uint32_t kMapBackground = 0x000000;
const std::uint32_t kTransparent = 0xFF00FF;

// Pixel edges of a key; right and bottom lie one past the last pixel.
struct Cell {
    int left, top, right, bottom;
};

// Rounds the edges rather than the width, so a key ending where the next begins shares that edge
// without gap or overlap. Three unit keys on a grid of 3 across 100 pixels get edges 0, 33, 67 and
// 100, so they are 33, 34 and 33 wide.
Cell CellOf(const KeySpec& key, const ModeSpec& mode, int width, int height) {
    auto px = [](double units, double grid, int size) { return static_cast<int>(std::lround(units * size / grid)); };
    return {px(key.x, mode.gridWidth, width), px(key.y, mode.gridHeight, height),
            px(key.x + key.w, mode.gridWidth, width), px(key.y + key.h, mode.gridHeight, height)};
}

void DrawCap(Canvas& panel, const SkinSource& s, const KeyStyle& style, const Cell& cell, bool pressed) {
    // The bottom leaves room for depth, into which the cap moves when pressed. In a cell from 0 to
    // 40 with margin 1 and depth 2, the raised cap spans 1 to 37 and the pressed one 3 to 39.
    RectF cap{cell.left + s.margin, cell.top + s.margin, cell.right - s.margin, cell.bottom - s.margin - s.depth};
    // A flat key takes the depth strip back and ignores pressed, so its cap looks the same in both
    // panels.
    if (style.flat) {
        cap.bottom += s.depth;
        FillRoundRect(panel, cap, s.radius, s.borderColour, s.borderColour);
        RectF inner{cap.left + s.border, cap.top + s.border, cap.right - s.border, cap.bottom - s.border};
        FillRoundRect(panel, inner, std::max(0.0, s.radius - s.border), style.capTop, style.capBottom);
        return;
    }
    if (pressed) {
        cap.top += s.depth;
        cap.bottom += s.depth;
    } else if (s.depth > 0) {
        // Drawn before the cap, which then covers all but the lowest strip of it.
        RectF shadow{cap.left, cap.top + s.depth, cap.right, cap.bottom + s.depth};
        FillRoundRect(panel, shadow, s.radius, s.shadowColour, s.shadowColour);
    }
    FillRoundRect(panel, cap, s.radius, s.borderColour, s.borderColour);
    RectF inner{cap.left + s.border, cap.top + s.border, cap.right - s.border, cap.bottom - s.border};
    std::uint32_t top = pressed ? style.pressedTop : style.capTop;
    std::uint32_t bottom = pressed ? style.pressedBottom : style.capBottom;
    // The inner radius shrinks by the border width to keep the rim even round the corners, and
    // stops at 0 when the border is thicker than the radius.
    FillRoundRect(panel, inner, std::max(0.0, s.radius - s.border), top, bottom);
}

void DrawDecoration(Canvas& panel, const SkinSource& s, const KeySpec& key, const KeyStyle& style, const Cell& cell,
                    bool pressed) {
    // The legend follows the cap down by depth and moves right by half as much. The minimum of 1
    // makes a press visible on raised styles even when depth is 0.
    double shift = pressed && !style.flat ? std::max(1.0, s.depth) : 0;
    double cx = (cell.left + cell.right) / 2.0 + shift * 0.5;
    double cy = (cell.top + cell.bottom - s.depth) / 2.0 + shift;
    double capW = cell.right - cell.left - 2 * s.margin;
    double capH = cell.bottom - cell.top - 2 * s.margin - s.depth;
    // A glyph takes precedence over a label; a key with neither stays blank.
    if (!key.glyph.empty()) {
        double size = std::min(capH * 0.6, capW * 0.6);
        DrawGlyph(panel, key.glyph, cx, cy, size, pressed ? style.pressedInk : style.ink);
    } else if (!key.label.empty()) {
        double height = std::max(5.0, std::round(capH * 0.5));
        double width = TextWidth(key.label, height);
        // Shrinks a label wider than 80% of the cap: at height 15 and width 50 on a cap 40 wide,
        // the limit is 32 and the height becomes 9.6. The floor of 5 wins over the fit, so a very
        // long label can still stick out.
        if (width > capW * 0.8) height = std::max(5.0, height * capW * 0.8 / width);
        DrawText(panel, key.label, cx, cy, height, pressed ? style.pressedInk : style.ink);
    }
}

Canvas DrawPanel(const SkinSource& s, const ModeSpec& mode, int width, int height, bool pressed) {
    Canvas panel(width, height, 0);
    for (int y = 0; y < height; ++y) {
        // Samples the gradient at the middle of each row, so a panel of two rows mixes at 0.25 and
        // 0.75.
        std::uint32_t colour = Mix(s.backgroundTop, s.backgroundBottom, (y + 0.5) / height);
        FillExact(panel, 0, y, width, y + 1, colour);
    }
    for (const KeySpec& key : mode.keys) {
        // The style must already exist in s.styles, because at() supplies no default.
        const KeyStyle& style = s.styles.at(key.style);
        Cell cell = CellOf(key, mode, width, height);
        DrawCap(panel, s, style, cell, pressed);
        DrawDecoration(panel, s, key, style, cell, pressed);
    }
    return panel;
}

Canvas DrawMapPanel(const ModeSpec& mode, int width, int height) {
    Canvas panel(width, height, kMapBackground);
    for (const KeySpec& key : mode.keys) {
        // Number 0 marks a key without a map entry; its cell stays background.
        if (key.number == 0) continue;
        Cell cell = CellOf(key, mode, width, height);
        // Fills the whole cell, margins included, so a tap between two caps still lands on a key.
        // Where cells overlap, the later key wins.
        FillExact(panel, cell.left, cell.top, cell.right, cell.bottom, KeyMapColour(key.number));
    }
    return panel;
}

// The panel order is map, normal, pressed, matching the HasMap and HasPressedState lines that
// SkinIni writes. A width of 240 gives an image 720 wide with panels at 0, 240 and 480.
Canvas DrawModeImage(const SkinSource& s, const ModeSpec& mode, int width, int height) {
    Canvas image(width * 3, height, 0);
    Paste(image, DrawMapPanel(mode, width, height), 0, 0);
    Paste(image, DrawPanel(s, mode, width, height, false), width, 0);
    Paste(image, DrawPanel(s, mode, width, height, true), 2 * width, 0);
    return image;
}

// The key preview: one large cap on magenta, which the popup leaves out.
Canvas DrawKeyZoom(const SkinSource& s, int width, int height) {
    // Starting from the background colour rather than magenta keeps a magenta fringe off the
    // partly covered edge pixels of the cap.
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
    // Repeats the outer shape in white on black; a pixel still 0 afterwards was not covered by the
    // cap.
    FillRoundRect(mask, outer, radius, 0xFFFFFF, 0xFFFFFF);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask.At(x, y) == 0) zoom.Set(x, y, kTransparent);
    return zoom;
}

std::string SkinIni(const SkinSource& s) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
    std::string source = s.sourcePath.substr(s.sourcePath.find_last_of('/') + 1);
    std::string ini = "; Skin " + s.name + ", made by zkbd-tool skin build from " + source + "\r\n";
    ini += "[General]\r\nHasMap=1\r\nHasPressedState=1\r\n";
    if (s.scheme == VariantScheme::Landscape) ini += "LandscapeSupport=1\r\n";
    if (s.scheme == VariantScheme::Resolutions) {
        ini += "Resolutions=";
        for (size_t i = 0; i < s.variants.size(); ++i)
            ini += (i ? "," : "") + std::to_string(s.variants[i].screenWidth);
        ini += "\r\n";
    }
    // These lines belong to [General], so they must be written before the [Font] header opens a
    // new section.
    for (const auto& [key, value] : s.general) ini += key + "=" + value + "\r\n";
    if (!s.font.empty()) {
        ini += "[Font]\r\n";
        for (const auto& [key, value] : s.font) ini += key + "=" + value + "\r\n";
    }
    return ini;
}

// Adds the member only once it has been encoded, and puts its name in front of the encoder's
// error.
bool AddPng(std::vector<PackMember>& members, const std::string& name, const Canvas& canvas, std::string& error) {
    PackMember member{platform::FromUtf8(name), {}};
    if (!EncodePng(canvas, member.bytes, error)) {
        error = name + ": " + error;
        return false;
    }
    members.push_back(std::move(member));
    return true;
}

}  // namespace

std::uint32_t KeyMapColour(int key) {
    // Red marks the pixel as a key and blue carries the number, which must therefore fit in 8
    // bits. Green only spreads the shades: key 5 gives 265 & 0xFF = 9, hence 0xFF0905. As 53 is
    // odd, no two numbers below 256 share a green.
    return 0xFF0000u | (static_cast<std::uint32_t>((key * 53) & 0xFF) << 8) | static_cast<std::uint32_t>(key);
}

// Replaces whatever members held. After a failure it may hold some of the images, so the caller
// must not use it.
bool BuildSkinMembers(const SkinSource& s, std::vector<PackMember>& members, std::string& error) {
    members.clear();
    for (const ModeSpec& mode : s.modes) {
        if (std::find(std::begin(kModeNames), std::end(kModeNames), mode.name) == std::end(kModeNames)) {
            error = "mode " + mode.name + " is not one of Default, Large, Calc, NumSmall, NumLarge, Fx";
            return false;
        }
        for (size_t v = 0; v < s.variants.size(); ++v) {
            auto [width, height] = mode.sizes[v];
            if (!AddPng(members, mode.name + s.variants[v].suffix + ".png", DrawModeImage(s, mode, width, height),
                        error))
                return false;
        }
    }
    // KeyZoom.png is made from the first size whatever the variants are. The loop then adds the
    // suffixed ones and skips an empty suffix, which would produce the same name again.
    if (!s.keyZoomSizes.empty()) {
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
