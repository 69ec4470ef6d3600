// Writes small PNG files in memory for tests and fuzz seeds, in any colour
// type, depth and interlace method libpng supports.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace testing_support {

struct PngLayout {
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<std::uint8_t> rows;     // packed PNG row data, rowBytes per row, no filter bytes
    std::vector<png_color> palette;     // for PNG_COLOR_TYPE_PALETTE
    std::vector<std::uint8_t> trns;     // palette alpha values
};

namespace detail {
inline void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
inline void NoFlush(png_structp) {}

// Kept free of objects with destructors: libpng leaves it by longjmp.
inline bool WriteRaw(const PngLayout* layout, std::vector<std::uint8_t>* out, png_bytep* rowPointers) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout->width), static_cast<png_uint_32>(layout->height), layout->bitDepth,
                 layout->colorType, layout->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!layout->palette.empty())
        png_set_PLTE(png, info, layout->palette.data(), static_cast<int>(layout->palette.size()));
    if (!layout->trns.empty())
        png_set_tRNS(png, info, layout->trns.data(), static_cast<int>(layout->trns.size()), nullptr);
    png_write_info(png, info);
    png_write_image(png, rowPointers);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace detail

inline std::vector<std::uint8_t> MakePng(const PngLayout& layout) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> rows = layout.rows;
    const std::size_t rowBytes = layout.height > 0 ? rows.size() / static_cast<std::size_t>(layout.height) : 0;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < layout.height; ++y) pointers.push_back(rows.data() + rowBytes * static_cast<std::size_t>(y));
    if (!detail::WriteRaw(&layout, &out, pointers.data())) out.clear();
    return out;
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
