// A decoded picture as the imaging code passes it around: 8-bit red, green,
// blue and alpha per pixel (alpha not premultiplied), rows top-down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes: R, G, B, A

    const std::uint8_t* Pixel(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
};

// Pictures larger than this are refused rather than allocated.
inline constexpr std::size_t kMaxImagePixels = 16u * 1024u * 1024u;
inline constexpr int kMaxImageSide = 16384;

}  // namespace platform
