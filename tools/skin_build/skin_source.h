// The source description of one of our skins (docs/skin-source.md): the look,
// the image variants, the Skin.ini values, and per mode the keys on a grid.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace skintool {

struct KeyStyle {
    std::uint32_t capTop = 0xF4F5F7, capBottom = 0xE2E5EA;
    std::uint32_t pressedTop = 0x7FA6E8, pressedBottom = 0x9BBBF0;
    std::uint32_t ink = 0x202428;  // labels and glyphs drawn into the image
    std::uint32_t pressedInk = 0x202428;
    bool flat = false;             // a display: inset, no shadow, no pressed look
};

struct KeySpec {
    int number = 0;
    double x = 0, y = 0, w = 1, h = 1;  // grid units
    std::string style = "key";
    std::string label;  // drawn into the image
    std::string glyph;  // named glyph drawn into the image
    int line = 0;
    std::string where;  // FILE:LINE of its statement, with the use that brought it
};

struct ModeSpec {
    std::string name;
    std::vector<std::pair<int, int>> sizes;  // panel size per variant
    double gridWidth = 0, gridHeight = 0;
    std::vector<KeySpec> keys;
    int line = 0;
    std::string where, sizeWhere;  // of the mode and of its size statement
};

struct Variant {
    std::string suffix;  // "", "_L" or "_240"
    int screenWidth = 240;
};

enum class VariantScheme { None, Landscape, Resolutions };

struct SkinSource {
    std::string name;
    std::string nameWhere;
    std::string sourcePath;
    VariantScheme scheme = VariantScheme::None;
    std::vector<Variant> variants;
    std::string highResolutionName;  // "...VGA": every size doubled
    double radius = 2, margin = 1, depth = 1, border = 1;
    std::uint32_t backgroundTop = 0xC7CCD3, backgroundBottom = 0xB8BEC7;
    std::uint32_t borderColour = 0x8A929E, shadowColour = 0x7D8591;
    std::map<std::string, KeyStyle> styles;
    std::map<std::string, std::string> styleWhere;
    std::vector<std::pair<int, int>> keyZoomSizes;  // per variant
    // As Skin.ini holds them: keys spelt as the keyboard reads them, colours 0x00BBGGRR.
    std::vector<std::pair<std::string, std::string>> general;
    std::vector<std::pair<std::string, std::string>> font;
    std::map<std::string, std::string> generalWhere;
    std::string keyZoomWhere;
    std::vector<ModeSpec> modes;
};

// Reads a source file; on failure error is "FILE:LINE: what is wrong", with
// the use or include the statement came through.
bool ReadSkinSource(const std::string& path, SkinSource& source, std::string& error);

// The same skin with every size doubled, named after its high-resolution
// variant and with its resolutions doubled.
SkinSource HighResolutionVariant(const SkinSource& source);

}  // namespace skintool
