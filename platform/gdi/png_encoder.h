// The one PNG encoder: screenshots, the skin builder's images and test
// pictures are all written through it. A layout is the picture as the file
// stores it, so any colour type, depth and interlace method can be made.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

struct PngColour {
    std::uint8_t red, green, blue;
};

struct PngLayout {
    int width = 1;
    int height = 1;
    int colorType = 2;  // the file's values: 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    int compressionLevel = -1;       // zlib's 0 to 9; -1 its default
    bool sRgb = false;               // tag the colours as sRGB
    std::vector<std::uint8_t> rows;  // packed row data, height rows of equal size, no filter bytes
    std::vector<PngColour> palette;  // for the palette colour type
    std::vector<std::uint8_t> trns;  // palette alpha values
};

// The bytes of the file; nothing when the layout is not a valid picture.
std::optional<std::vector<std::uint8_t>> EncodePng(const PngLayout& layout);

// An 8-bit RGB layout of 0x00RRGGBB pixels, rows top-down without padding.
PngLayout RgbPngLayout(int width, int height, std::span<const std::uint32_t> pixels);

}  // namespace platform
