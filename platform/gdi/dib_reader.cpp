/*
 * Turns a BMP file or packed DIB into an RGBA image with the top row first. Both decoding entry
 * points end in one routine, which fills a shared layout record from the headers, masks, colour
 * table and pixel position, in that order, since each step starts from the offset the one before
 * left. A step returns null on success or the reason it failed, and the first reason ends the
 * decoding. Pixels are read only after all steps pass, because the row code relies on their bounds
 * checks and makes none itself.
 */
#include "platform/gdi/dib_reader.h"

#include <bit>

namespace platform {

namespace {

// Reads little-endian and does not check bounds: the caller must know that at + 1 lies inside the
// span.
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
    // A zero mask has to leave here: it would give a shift of 32 and a division by zero below.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    // For mask 0x7C00 the shift is 10 and max is 31, so 31 becomes 255 and 16 becomes 131. The
    // product is 64 bits wide because a mask may cover all 32 bits.
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>((pixel & mask) >> shift) * 255u / max);
}

// What the headers of a DIB say, filled in step by step.
struct DibLayout {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::size_t paletteEntrySize = 4;
    std::uint32_t masks[3] = {0, 0, 0};
    std::size_t paletteAt = 0;
    // Stays 0 above 8 bits per pixel, where no colour table is used.
    std::uint32_t paletteCount = 0;
    std::size_t pixelOffset = 0;
    std::size_t stride = 0;
};

// The information header: the old core header or a Windows header of 40
// bytes or more.
const char* ReadInfoHeader(std::span<const std::uint8_t> dib, DibLayout& d) {
    // Twelve bytes cover the whole core header, so its fields need no further check.
    if (dib.size() < 12) return "bitmap header is missing";
    d.headerSize = U32(dib, 0);
    if (d.headerSize == 12) {
        d.width = U16(dib, 4);
        d.height = static_cast<std::int16_t>(U16(dib, 6));
        d.bits = U16(dib, 10);
        d.paletteEntrySize = 3;
    } else if (d.headerSize >= 40 && d.headerSize <= dib.size()) {
        // The header size was checked to be at least 40 and within the data, which covers the
        // fixed offsets read here.
        d.width = static_cast<std::int32_t>(U32(dib, 4));
        d.height = static_cast<std::int32_t>(U32(dib, 8));
        d.bits = U16(dib, 14);
        d.compression = U32(dib, 16);
        d.coloursUsed = U32(dib, 32);
    } else {
        return "bitmap header is damaged";
    }
    d.topDown = d.height < 0;
    // The height is held in 64 bits, so even the lowest 32-bit value can be negated. A stored
    // height of -5 becomes 5 rows, top-down.
    if (d.topDown) d.height = -d.height;
    return nullptr;
}

const char* CheckFormat(const DibLayout& d) {
    if (d.width <= 0 || d.height <= 0 || d.width > kMaxImageSide || d.height > kMaxImageSide ||
        static_cast<std::size_t>(d.width * d.height) > kMaxImagePixels)
        return "bitmap size is out of range";
    if (d.bits != 1 && d.bits != 4 && d.bits != 8 && d.bits != 16 && d.bits != 24 && d.bits != 32)
        return "unsupported bits per pixel";
    // Compression 3, the bit-field masks, is accepted only for 16 and 32 bits; run-length forms
    // are refused.
    if (d.compression != 0 && !(d.compression == 3 && (d.bits == 16 || d.bits == 32)))
        return "unsupported compression";
    return nullptr;
}

// The channel masks of 16 and 32 bits, given or the defaults; at moves past
// masks that follow a 40-byte header.
const char* ReadMasks(std::span<const std::uint8_t> dib, DibLayout& d, std::size_t& at) {
    if (d.bits == 16) {
        d.masks[0] = 0x7C00, d.masks[1] = 0x03E0, d.masks[2] = 0x001F;
    } else if (d.bits == 32) {
        d.masks[0] = 0xFF0000, d.masks[1] = 0xFF00, d.masks[2] = 0xFF;
    }
    if (d.compression != 3) return nullptr;
    // Masks follow a 40-byte header; larger headers hold them inside.
    const std::size_t maskAt = d.headerSize == 40 ? at : 40;
    if (maskAt + 12 > dib.size()) return "bit-field masks are missing";
    for (int i = 0; i < 3; ++i) d.masks[i] = U32(dib, maskAt + 4 * static_cast<std::size_t>(i));
    // Masks outside the header push back the colour table and the rows by three 4-byte values.
    if (d.headerSize == 40) at += 12;
    return nullptr;
}

const char* LocateColourTable(std::span<const std::uint8_t> dib, DibLayout& d, std::size_t& at) {
    if (d.bits <= 8) {
        const std::uint32_t full = 1u << d.bits;
        // A count of 0, or one above what the depth can index, means a full table. At 4 bits, 0
        // and 20 both give 16, while 5 stays 5.
        d.paletteCount = d.coloursUsed == 0 || d.coloursUsed > full ? full : d.coloursUsed;
    }
    d.paletteAt = at;
    at += d.paletteCount * d.paletteEntrySize;
    if (at > dib.size()) return "colour table is truncated";
    return nullptr;
}

// pixelOffset 0 means the rows start right after the colour table.
const char* LocatePixels(std::span<const std::uint8_t> dib, DibLayout& d, std::size_t pixelOffset, std::size_t at) {
    d.pixelOffset = pixelOffset == 0 ? at : pixelOffset;
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, which takes 16
    // bytes.
    d.stride = ((static_cast<std::size_t>(d.width) * d.bits + 31) / 32) * 4;
    const std::size_t rows = static_cast<std::size_t>(d.height);
    // The first test keeps the subtraction from wrapping below zero, so it must come first.
    if (d.pixelOffset > dib.size() || d.stride * rows > dib.size() - d.pixelOffset) return "pixel data is truncated";
    return nullptr;
}

// One pixel of a source row as red, green, blue.
void ReadPixel(std::span<const std::uint8_t> dib, const DibLayout& d, std::size_t sourceRow, std::size_t x,
               std::uint8_t* o) {
    std::uint8_t r, g, b;
    if (d.bits <= 8) {
        const std::size_t bitPos = x * d.bits;
        const std::uint32_t byte = dib[sourceRow + bitPos / 8];
        // The leftmost pixel sits in the highest bits. At 4 bits, pixel 2 is the upper half of
        // byte 1 with shift 4, and pixel 3 the lower half with shift 0.
        const std::uint32_t index = (byte >> (8 - d.bits - bitPos % 8)) & ((1u << d.bits) - 1);
        if (index >= d.paletteCount) {
            r = g = b = 0;  // beyond a short colour table: black, as a viewer would show it
        } else {
            const std::size_t e = d.paletteAt + index * d.paletteEntrySize;
            b = dib[e], g = dib[e + 1], r = dib[e + 2];
        }
    } else if (d.bits == 24) {
        const std::size_t p = sourceRow + x * 3;
        b = dib[p], g = dib[p + 1], r = dib[p + 2];
    } else {
        const std::uint32_t pixel = d.bits == 16 ? U16(dib, sourceRow + x * 2) : U32(dib, sourceRow + x * 4);
        r = Channel(pixel, d.masks[0]), g = Channel(pixel, d.masks[1]), b = Channel(pixel, d.masks[2]);
    }
    // Alpha is opaque for every depth; the unmasked byte of a 32-bit pixel is not used.
    o[0] = r, o[1] = g, o[2] = b, o[3] = 255;
}

RgbaImage DecodeRows(std::span<const std::uint8_t> dib, const DibLayout& d) {
    RgbaImage out;
    const std::size_t width = static_cast<std::size_t>(d.width);
    const std::size_t rows = static_cast<std::size_t>(d.height);
    out.width = static_cast<int>(d.width);
    out.height = static_cast<int>(d.height);
    out.pixels.resize(width * rows * 4);
    for (std::size_t y = 0; y < rows; ++y) {
        // Output rows run from the top, so a bottom-up image of 4 rows takes its first output row
        // from stored row 3.
        const std::size_t sourceRow = d.pixelOffset + d.stride * (d.topDown ? y : rows - 1 - y);
        std::uint8_t* o = out.pixels.data() + y * width * 4;
        for (std::size_t x = 0; x < width; ++x, o += 4) ReadPixel(dib, d, sourceRow, x, o);
    }
    return out;
}

// dib: the whole DIB from its information header on; pixelOffset: where the
// rows start within it (0 means right after the colour table).
std::optional<RgbaImage> DecodeDib(std::span<const std::uint8_t> dib, std::size_t pixelOffset, std::string* error) {
    Fail fail{error};
    DibLayout d;
    if (const char* why = ReadInfoHeader(dib, d)) return fail(why);
    if (const char* why = CheckFormat(d)) return fail(why);
    std::size_t at = d.headerSize;
    if (const char* why = ReadMasks(dib, d, at)) return fail(why);
    if (const char* why = LocateColourTable(dib, d, at)) return fail(why);
    if (const char* why = LocatePixels(dib, d, pixelOffset, at)) return fail(why);
    return DecodeRows(dib, d);
}

}  // namespace

std::optional<RgbaImage> DecodeBmpFile(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M') {
        if (error) *error = "not a BMP file";
        return std::nullopt;
    }
    // The offset counts from the start of the file, while DecodeDib counts from the information
    // header. The 14 bytes of file header are therefore taken off: 54 becomes 40.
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

// Reports the declared depth as it stands, without checking that the decoder supports it. Sixteen
// bytes are enough to reach the field in either header form.
int PackedDibBitsPerPixel(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 16) return 0;
    const std::uint32_t headerSize = U32(bytes, 0);
    if (headerSize == 12) return static_cast<int>(U16(bytes, 10));
    if (headerSize >= 40) return static_cast<int>(U16(bytes, 14));
    return 0;
}

}  // namespace platform
