// A view of pixel memory in one of the platform's bitmap formats: 1, 4 and 8
// bits with a colour table, 16 and 32 bits with channel masks, 24 bits
// blue-green-red; rows top-down or bottom-up, any stride. A Surface is the
// 32-bit top-down case. "Raw" values are what the memory holds for a pixel
// (an index, a packed word, 0xRRGGBB for 24 bits); colours are 0x00RRGGBB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/surface.h"

namespace platform::gdi {

struct ChannelMask {
    std::uint32_t mask = 0;
    int shift = 0;  // lowest bit of the mask
    int bits = 0;   // width of the mask

    static ChannelMask From(std::uint32_t mask);
    std::uint32_t Expand(std::uint32_t raw) const;  // the channel as 0..255
    std::uint32_t Pack(std::uint32_t value8) const;
};

// How a bitmap lays out its pixels; kept by bitmaps, shared by their views.
struct PixelFormat {
    int bitsPerPixel = 32;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB, for up to 8 bits
    ChannelMask red = ChannelMask::From(0x00FF0000u);
    ChannelMask green = ChannelMask::From(0x0000FF00u);
    ChannelMask blue = ChannelMask::From(0x000000FFu);

    bool Indexed() const { return bitsPerPixel <= 8; }
    std::uint32_t RawMask() const {
        return bitsPerPixel >= 32 ? 0xFFFFFFFFu : ((1u << bitsPerPixel) - 1u);
    }
    static PixelFormat Rgb16(std::uint32_t r, std::uint32_t g, std::uint32_t b);
    static PixelFormat Rgb32(std::uint32_t r = 0x00FF0000u, std::uint32_t g = 0x0000FF00u,
                             std::uint32_t b = 0x000000FFu);
    static PixelFormat Bgr24();
    static PixelFormat WithPalette(int bitsPerPixel, std::vector<std::uint32_t> palette);
    static PixelFormat Monochrome();
};

class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(std::uint8_t* bits, int width, int height, std::ptrdiff_t stride, bool bottomUp,
                const PixelFormat* format);
    static PixelBuffer Over(Surface& surface);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return bits_ == nullptr || width_ <= 0 || height_ <= 0; }
    const PixelFormat& Format() const { return *format_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    std::uint8_t* Row(int y) const {
        return bits_ + (bottomUp_ ? static_cast<std::ptrdiff_t>(height_ - 1 - y) : y) * stride_;
    }
    std::uint32_t ReadRaw(int x, int y) const;
    void WriteRaw(int x, int y, std::uint32_t raw) const;
    std::uint32_t Decode(std::uint32_t raw) const;
    std::uint32_t Encode(std::uint32_t colour) const;
    std::uint32_t ReadColour(int x, int y) const { return Decode(ReadRaw(x, y)); }

private:
    std::uint8_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::ptrdiff_t stride_ = 0;
    bool bottomUp_ = false;
    const PixelFormat* format_ = nullptr;
    // The last colour matched to a palette entry; fills and text repeat it.
    mutable std::uint32_t lastColour_ = 0xFFFFFFFFu;
    mutable std::uint32_t lastIndex_ = 0;
};

// Row size of a DIB: rounded up to four bytes.
inline std::ptrdiff_t DibStride(int width, int bitsPerPixel) {
    return ((static_cast<std::ptrdiff_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

// COLORREF (0x00BBGGRR) and colour (0x00RRGGBB) are the same bytes reversed.
inline std::uint32_t ColourFromColorRef(std::uint32_t c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline std::uint32_t ColorRefFromColour(std::uint32_t c) { return ColourFromColorRef(c); }

}  // namespace platform::gdi
