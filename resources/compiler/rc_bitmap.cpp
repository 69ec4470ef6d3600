/*
 * Reads a PNG or BMP picture named in a resource description and turns it into the bytes of a
 * packed DIB: header, palette if there is one, then pixel rows. CompileBitmap takes the file name
 * and optional depth from the parser, decodes the file to RGBA and settles the depth. PackImage
 * then collects the colours and writes the result, with alpha dropped. Failures are thrown as
 * Error, and CompileBitmapEntry adds the description's line.
 */
#include "resources/compiler/rc_bitmap.h"

#include <map>
#include <optional>
#include <span>

#include "platform/gdi/dib_reader.h"
#include "platform/com/png_decoder.h"

namespace rc {

namespace {

// A packed DIB at bits <= 8 with a palette when the picture has few enough
// colours, else 24 bits; rows bottom-up.
std::vector<std::uint8_t> PackImage(const platform::RgbaImage& image, int wantBits) {
    std::vector<std::uint32_t> palette;
    std::map<std::uint32_t, int> index;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        // The key is 0x00RRGGBB, so U32 later writes it low byte first as blue, green, red, zero,
        // the order of a DIB palette entry.
        std::uint32_t c = image.pixels[i] << 16 | image.pixels[i + 1] << 8 | image.pixels[i + 2];
        if (!index.count(c)) {
            index[c] = static_cast<int>(palette.size());
            palette.push_back(c);
        }
    }
    int bits = wantBits;
    if (bits == 0) bits = palette.size() <= 256 ? 8 : 24;
    if (bits <= 8 && palette.size() > (1u << bits))
        throw Error("picture has " + std::to_string(palette.size()) + " colours, too many for " + std::to_string(bits) + " bits");
    // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, which gives 32 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(image.width) * bits + 31) / 32) * 4;
    Bytes b;
    b.U32(40);
    b.U32(static_cast<std::uint32_t>(image.width));
    b.U32(static_cast<std::uint32_t>(image.height));
    b.U16(1);
    b.U16(static_cast<std::uint32_t>(bits));
    b.U32(0);
    b.U32(static_cast<std::uint32_t>(stride * image.height));
    b.U32(2835), b.U32(2835);
    // The palette is written at full size, unused entries as zero.
    const std::uint32_t used = bits <= 8 ? static_cast<std::uint32_t>(1u << bits) : 0;
    b.U32(used), b.U32(0);
    for (std::uint32_t i = 0; i < used; ++i) b.U32(i < palette.size() ? palette[i] : 0);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        for (int x = 0; x < image.width; ++x) {
            const auto* p = image.Pixel(x, y);
            if (bits == 24) {
                row[static_cast<std::size_t>(x) * 3] = p[2], row[static_cast<std::size_t>(x) * 3 + 1] = p[1],
                                           row[static_cast<std::size_t>(x) * 3 + 2] = p[0];
            } else {
                const std::uint32_t i = static_cast<std::uint32_t>(index[p[0] << 16 | p[1] << 8 | p[2]]);
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0.
                row[bit / 8] |= static_cast<std::uint8_t>(i << (8 - bits - bit % 8));
            }
        }
        b.data.insert(b.data.end(), row.begin(), row.end());
    }
    return b.data;
}

}  // namespace

std::vector<std::uint8_t> CompileBitmap(Parser& p, const fs::path& base) {
    const fs::path path = base / p.Quoted();
    // 0 leaves the choice of depth to PackImage.
    int bits = 0;
    if (p.PeekIs("bpp")) {
        p.Next();
        bits = static_cast<int>(p.Number());
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24) throw p.Fail("bpp must be 1, 4, 8 or 24");
    }
    auto bytes = ReadFile(path);
    std::string why;
    std::optional<platform::RgbaImage> image = platform::DecodePng(bytes, &why);
    if (!image && bytes.size() > 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        // A BMP is taken at its own depth when no other is asked for.
        image = platform::DecodeBmpFile(bytes, &why);
        // The packed DIB begins after the 14-byte BMP file header.
        if (image && bits == 0) bits = platform::PackedDibBitsPerPixel(std::span(bytes).subspan(14));
        // PackImage writes no 16- or 32-bit rows.
        if (bits == 16 || bits == 32) bits = 24;
    }
    if (!image) throw Error(path.string() + ": " + why);
    return PackImage(*image, bits);
}

}  // namespace rc
