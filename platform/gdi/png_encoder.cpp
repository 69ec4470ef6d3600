/*
 * Turns a picture description into the bytes of a PNG file, held in memory. EncodePng checks the
 * layout and builds the writable rows, row pointers and palette that libpng wants, then hands them
 * to WriteRaw, which makes the libpng calls. The output vector travels through libpng as its io
 * pointer, and AppendBytes adds each piece to it. A libpng error jumps back into WriteRaw and
 * comes out of EncodePng as an empty optional, so a half-written picture is not returned.
 */
#include "platform/gdi/png_encoder.h"

#include <png.h>

#include <csetjmp>

namespace platform {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void NoFlush(png_structp) {}

// Kept free of objects with destructors: libpng leaves it by longjmp.
bool WriteRaw(const PngLayout* layout, const png_color* palette, std::vector<std::uint8_t>* out,
              png_bytep* rowPointers) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // An error in one of the libpng calls below lands here a second time with a nonzero value, so
    // this branch frees both structs for early and late failures alike.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout->width), static_cast<png_uint_32>(layout->height),
                 layout->bitDepth, layout->colorType, layout->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout->compressionLevel >= 0) png_set_compression_level(png, layout->compressionLevel);
    if (layout->sRgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (!layout->palette.empty()) png_set_PLTE(png, info, palette, static_cast<int>(layout->palette.size()));
    if (!layout->trns.empty())
        png_set_tRNS(png, info, layout->trns.data(), static_cast<int>(layout->trns.size()), nullptr);
    // The header, palette and transparency must be set before this call, which writes them ahead
    // of the pixel data.
    png_write_info(png, info);
    // Takes full rows even for an interlaced picture; libpng makes the seven Adam7 passes over
    // them itself.
    png_write_image(png, rowPointers);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Samples per pixel; 0 marks an unknown colour type, which EncodePng refuses.
int Channels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 0;
    }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodePng(const PngLayout& layout) {
    const int channels = Channels(layout.colorType);
    if (layout.width <= 0 || layout.height <= 0 || channels == 0 || layout.bitDepth <= 0 || layout.bitDepth > 16)
        return std::nullopt;
    // libpng reads whole rows: the data must hold exactly height of them.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(channels * layout.bitDepth) + 7) / 8;
    // Rows are padded to whole bytes: 10 grey pixels of 1 bit take (10 + 7) / 8 = 2 bytes, 5 RGB
    // pixels of 8 bits take 15.
    if (layout.rows.size() != rowBytes * static_cast<std::size_t>(layout.height)) return std::nullopt;
    // libpng wants writable rows.
    std::vector<std::uint8_t> rows = layout.rows;
    // These point into rows, which must not be resized until WriteRaw has returned.
    std::vector<png_bytep> pointers;
    for (int y = 0; y < layout.height; ++y) pointers.push_back(rows.data() + rowBytes * static_cast<std::size_t>(y));
    std::vector<png_color> palette;
    for (const PngColour& c : layout.palette) palette.push_back(png_color{c.red, c.green, c.blue});
    std::vector<std::uint8_t> out;
    if (!WriteRaw(&layout, palette.data(), &out, pointers.data())) return std::nullopt;
    return out;
}

PngLayout RgbPngLayout(int width, int height, std::span<const std::uint32_t> pixels) {
    PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.rows.reserve(pixels.size() * 3);
    for (std::uint32_t p : pixels) {
        layout.rows.push_back(static_cast<std::uint8_t>(p >> 16));
        layout.rows.push_back(static_cast<std::uint8_t>(p >> 8));
        layout.rows.push_back(static_cast<std::uint8_t>(p));
    }
    return layout;
}

}  // namespace platform
