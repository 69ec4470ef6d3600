// Small PNG files in memory for tests and fuzz seeds, in any colour type,
// depth and interlace method, made by the platform's own encoder.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/png_encoder.h"

namespace testing_support {

using PngLayout = platform::PngLayout;

// The file's bytes; empty when the layout is not a valid picture.
inline std::vector<std::uint8_t> MakePng(const PngLayout& layout) {
    auto bytes = platform::EncodePng(layout);
    return bytes ? *bytes : std::vector<std::uint8_t>();
}

// A w x h RGB picture of one colour.
inline std::vector<std::uint8_t> MakeSolidPng(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    PngLayout layout;
    layout.width = w;
    layout.height = h;
    for (int i = 0; i < w * h; ++i) layout.rows.insert(layout.rows.end(), {r, g, b});
    return MakePng(layout);
}

}  // namespace testing_support
