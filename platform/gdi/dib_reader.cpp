#include "platform/gdi/dib_reader.h"

#include <bit>

namespace platform {

namespace {

std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return U16(b, at) | (U16(b, at + 2) << 16);
}

struct Fail {
    std::string* error;
    std::optional<RgbaImage> operator()(const char* why) const {
        if (error) *error = why;
        return std::nullopt;
    }
};

// The value of a masked channel scaled to 8 bits.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>((pixel & mask) >> shift) * 255u / max);
}

// header: the whole DIB from its information header on; pixelOffset: where
// the rows start within header's span (0 means right after the colour table).
std::optional<RgbaImage> DecodeDib(std::span<const std::uint8_t> dib, std::size_t pixelOffset, std::string* error) {
    Fail fail{error};
    if (dib.size() < 12) return fail("bitmap header is missing");
    const std::uint32_t headerSize = U32(dib, 0);
    std::int64_t width, height;
    std::uint32_t bits, compression = 0, coloursUsed = 0;
    std::size_t paletteEntrySize = 4;
    if (headerSize == 12) {  // the old core header
        width = U16(dib, 4);
        height = static_cast<std::int16_t>(U16(dib, 6));
        bits = U16(dib, 10);
        paletteEntrySize = 3;
    } else if (headerSize >= 40 && headerSize <= dib.size()) {
        width = static_cast<std::int32_t>(U32(dib, 4));
        height = static_cast<std::int32_t>(U32(dib, 8));
        bits = U16(dib, 14);
        compression = U32(dib, 16);
        coloursUsed = U32(dib, 32);
    } else {
        return fail("bitmap header is damaged");
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<std::size_t>(width * height) > kMaxImagePixels)
        return fail("bitmap size is out of range");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return fail("unsupported bits per pixel");
    if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32)))
        return fail("unsupported compression");

    std::size_t at = headerSize;
    std::uint32_t masks[3] = {0, 0, 0};
    if (bits == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bits == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
    if (compression == 3) {
        // Masks follow a 40-byte header; larger headers hold them inside.
        const std::size_t maskAt = headerSize == 40 ? at : 40;
        if (maskAt + 12 > dib.size()) return fail("bit-field masks are missing");
        for (int i = 0; i < 3; ++i) masks[i] = U32(dib, maskAt + 4 * static_cast<std::size_t>(i));
        if (headerSize == 40) at += 12;
    }
    std::uint32_t paletteCount = 0;
    if (bits <= 8) {
        const std::uint32_t full = 1u << bits;
        paletteCount = coloursUsed == 0 || coloursUsed > full ? full : coloursUsed;
    }
    const std::size_t paletteAt = at;
    at += paletteCount * paletteEntrySize;
    if (at > dib.size()) return fail("colour table is truncated");
    if (pixelOffset == 0) pixelOffset = at;

    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    const std::size_t rows = static_cast<std::size_t>(height);
    if (pixelOffset > dib.size() || stride * rows > dib.size() - pixelOffset) return fail("pixel data is truncated");

    RgbaImage out;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.pixels.resize(static_cast<std::size_t>(width) * rows * 4);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::size_t sourceRow = pixelOffset + stride * (topDown ? y : rows - 1 - y);
        std::uint8_t* o = out.pixels.data() + y * static_cast<std::size_t>(width) * 4;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x, o += 4) {
            std::uint8_t r, g, b;
            if (bits <= 8) {
                const std::size_t bitPos = x * bits;
                const std::uint32_t byte = dib[sourceRow + bitPos / 8];
                const std::uint32_t index = (byte >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
                if (index >= paletteCount) {
                    r = g = b = 0;  // beyond a short colour table: black, as a viewer would show it
                } else {
                    const std::size_t e = paletteAt + index * paletteEntrySize;
                    b = dib[e], g = dib[e + 1], r = dib[e + 2];
                }
            } else if (bits == 24) {
                const std::size_t p = sourceRow + x * 3;
                b = dib[p], g = dib[p + 1], r = dib[p + 2];
            } else {
                const std::uint32_t pixel = bits == 16 ? U16(dib, sourceRow + x * 2) : U32(dib, sourceRow + x * 4);
                r = Channel(pixel, masks[0]), g = Channel(pixel, masks[1]), b = Channel(pixel, masks[2]);
            }
            o[0] = r, o[1] = g, o[2] = b, o[3] = 255;
        }
    }
    return out;
}

}  // namespace

std::optional<RgbaImage> DecodeBmpFile(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M') {
        if (error) *error = "not a BMP file";
        return std::nullopt;
    }
    const std::uint32_t offBits = U32(bytes, 10);
    if (offBits != 0 && (offBits < 14 || offBits > bytes.size())) {
        if (error) *error = "pixel data offset is out of range";
        return std::nullopt;
    }
    return DecodeDib(bytes.subspan(14), offBits == 0 ? 0 : offBits - 14, error);
}

std::optional<RgbaImage> DecodePackedDib(std::span<const std::uint8_t> bytes, std::string* error) {
    return DecodeDib(bytes, 0, error);
}

int PackedDibBitsPerPixel(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 16) return 0;
    const std::uint32_t headerSize = U32(bytes, 0);
    if (headerSize == 12) return static_cast<int>(U16(bytes, 10));
    if (headerSize >= 40) return static_cast<int>(U16(bytes, 14));
    return 0;
}

}  // namespace platform
