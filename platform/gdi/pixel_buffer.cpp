/*
 * Converts between raw pixel values and 0xRRGGBB colours, and reads and writes raw values at
 * depths of 1, 4, 8, 16, 24 and 32 bits. A pixel format is either a palette, three channel masks
 * or plain 24-bit colour, and Decode and Encode branch on that. ReadRaw and WriteRaw deal only
 * with where the bits lie in a row. A buffer is a view: it refers to pixels and a format held
 * elsewhere, and both must outlive it.
 */
#include "platform/gdi/pixel_buffer.h"

#include <bit>

namespace platform::gdi {

ChannelMask ChannelMask::From(std::uint32_t mask) {
    ChannelMask m;
    m.mask = mask;
    // A zero mask has no lowest set bit: countr_zero would return 32, and shifting a 32-bit value
    // that far is undefined.
    if (mask == 0) return m;
    m.shift = std::countr_zero(mask);
    // The count of set bits serves as the channel's width, which holds only for a mask whose bits
    // are adjacent. 0xF800 gives shift 11 and 5 bits.
    m.bits = std::popcount(mask);
    return m;
}

std::uint32_t ChannelMask::Expand(std::uint32_t raw) const {
    if (bits == 0) return 0;
    std::uint32_t v = (raw & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    // Repeat the bits so that the full value maps to 255 (5 bits 31 -> 255).
    std::uint32_t out = 0;
    int filled = 0;
    // With 5 bits, 16 becomes (16 << 5) | 16 = 528 after two rounds, 10 bits in all, and dropping
    // the 2 surplus bits gives 132.
    while (filled < 8) {
        out = (out << bits) | v;
        filled += bits;
    }
    return out >> (filled - 8);
}

std::uint32_t ChannelMask::Pack(std::uint32_t value8) const {
    if (bits == 0) return 0;
    // Narrow channels lose their low bits without rounding: 200 in 5 bits is 25, which Expand
    // turns into 206. Wide ones get zeros below, so 255 in 10 bits is 1020.
    std::uint32_t v = bits >= 8 ? (value8 << (bits - 8)) : (value8 >> (8 - bits));
    return (v << shift) & mask;
}

PixelFormat PixelFormat::Rgb16(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    PixelFormat f;
    f.bitsPerPixel = 16;
    f.red = ChannelMask::From(r);
    f.green = ChannelMask::From(g);
    f.blue = ChannelMask::From(b);
    return f;
}

PixelFormat PixelFormat::Rgb32(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    PixelFormat f = Rgb16(r, g, b);
    f.bitsPerPixel = 32;
    return f;
}

// Sets no masks, because Decode and Encode treat 24-bit values as the colour itself.
PixelFormat PixelFormat::Bgr24() {
    PixelFormat f;
    f.bitsPerPixel = 24;
    return f;
}

PixelFormat PixelFormat::WithPalette(int bitsPerPixel, std::vector<std::uint32_t> palette) {
    PixelFormat f;
    f.bitsPerPixel = bitsPerPixel;
    // The table gets one entry for each possible index, 16 at 4 bits. Missing entries become black
    // and surplus ones are dropped, so an index that Encode finds fits in a pixel.
    palette.resize(std::size_t{1} << bitsPerPixel, 0);
    f.palette = std::move(palette);
    return f;
}

PixelFormat PixelFormat::Monochrome() { return WithPalette(1, {0x000000u, 0xFFFFFFu}); }

PixelBuffer::PixelBuffer(std::uint8_t* bits, int width, int height, std::ptrdiff_t stride, bool bottomUp,
                         const PixelFormat* format)
    : bits_(bits), width_(width), height_(height), stride_(stride), bottomUp_(bottomUp), format_(format) {}

PixelBuffer PixelBuffer::Over(Surface& surface) {
    // Static because the returned buffer keeps a pointer to the format.
    static const PixelFormat format = PixelFormat::Rgb32();
    // A surface with no area, or with fewer pixels than its size calls for, yields an empty buffer
    // instead of one that would run past the data.
    if (surface.width <= 0 || surface.height <= 0 ||
        surface.pixels.size() < static_cast<std::size_t>(surface.width) * surface.height)
        return PixelBuffer();
    return PixelBuffer(reinterpret_cast<std::uint8_t*>(surface.pixels.data()), surface.width, surface.height,
                       static_cast<std::ptrdiff_t>(surface.width) * 4, false, &format);
}

// Neither this nor WriteRaw checks coordinates: the caller keeps them inside the buffer.
std::uint32_t PixelBuffer::ReadRaw(int x, int y) const {
    const std::uint8_t* row = Row(y);
    switch (format_->bitsPerPixel) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5. At 4
            // bits, even columns likewise take the high half.
            return (row[x >> 3] >> (7 - (x & 7))) & 1u;
        case 4:
            return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
        case 8:
            return row[x];
        case 16: {
            const std::uint8_t* p = row + 2 * x;
            // Assembled byte by byte, low byte first, so the result depends on neither the
            // alignment of the row nor the processor's byte order.
            return p[0] | (std::uint32_t{p[1]} << 8);
        }
        case 24: {
            const std::uint8_t* p = row + 3 * x;
            return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
        }
        default: {
            const std::uint8_t* p = row + 4 * x;
            return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
        }
    }
}

void PixelBuffer::WriteRaw(int x, int y, std::uint32_t raw) const {
    std::uint8_t* row = Row(y);
    switch (format_->bitsPerPixel) {
        // Depths below 8 bits rewrite a byte shared with neighbouring pixels, so the other bits
        // are read and put back.
        case 1: {
            std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
            row[x >> 3] = static_cast<std::uint8_t>((raw & 1u) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
            break;
        }
        case 4: {
            std::uint8_t& b = row[x >> 1];
            b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0u) | (raw & 0x0Fu))
                        : static_cast<std::uint8_t>((b & 0x0Fu) | ((raw & 0x0Fu) << 4));
            break;
        }
        case 8:
            row[x] = static_cast<std::uint8_t>(raw);
            break;
        case 16: {
            std::uint8_t* p = row + 2 * x;
            p[0] = static_cast<std::uint8_t>(raw);
            p[1] = static_cast<std::uint8_t>(raw >> 8);
            break;
        }
        case 24: {
            std::uint8_t* p = row + 3 * x;
            p[0] = static_cast<std::uint8_t>(raw);
            p[1] = static_cast<std::uint8_t>(raw >> 8);
            p[2] = static_cast<std::uint8_t>(raw >> 16);
            break;
        }
        default: {
            std::uint8_t* p = row + 4 * x;
            p[0] = static_cast<std::uint8_t>(raw);
            p[1] = static_cast<std::uint8_t>(raw >> 8);
            p[2] = static_cast<std::uint8_t>(raw >> 16);
            p[3] = static_cast<std::uint8_t>(raw >> 24);
            break;
        }
    }
}

std::uint32_t PixelBuffer::Decode(std::uint32_t raw) const {
    const PixelFormat& f = *format_;
    if (f.Indexed()) return raw < f.palette.size() ? f.palette[raw] : 0;
    if (f.bitsPerPixel == 24) return raw & 0x00FFFFFFu;
    return (f.red.Expand(raw) << 16) | (f.green.Expand(raw) << 8) | f.blue.Expand(raw);
}

std::uint32_t PixelBuffer::Encode(std::uint32_t colour) const {
    const PixelFormat& f = *format_;
    colour &= 0x00FFFFFFu;
    if (f.bitsPerPixel == 24) return colour;
    if (!f.Indexed()) {
        return f.red.Pack(colour >> 16) | f.green.Pack((colour >> 8) & 0xFFu) | f.blue.Pack(colour & 0xFFu);
    }
    // Remembers the last search, which pays off when one colour is encoded many times in a row.
    // This const method therefore writes to the buffer object, and threads sharing one need a
    // lock.
    if (colour == lastColour_) return lastIndex_;
    // Nearest entry of the colour table.
    std::uint32_t best = 0;
    long bestDistance = -1;
    int r = static_cast<int>(colour >> 16), g = static_cast<int>((colour >> 8) & 0xFF), b = static_cast<int>(colour & 0xFF);
    for (std::size_t i = 0; i < f.palette.size(); ++i) {
        std::uint32_t p = f.palette[i];
        long dr = r - static_cast<int>(p >> 16), dg = g - static_cast<int>((p >> 8) & 0xFF),
             db = b - static_cast<int>(p & 0xFF);
        long d = dr * dr + dg * dg + db * db;
        // The strict comparison lets the lowest index win a tie. In a black and white palette,
        // 0x808080 is 49152 from black and 48387 from white, so it becomes index 1.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<std::uint32_t>(i);
            if (d == 0) break;
        }
    }
    lastColour_ = colour;
    lastIndex_ = best;
    return best;
}

}  // namespace platform::gdi
