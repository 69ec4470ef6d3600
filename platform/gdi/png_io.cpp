/*
 * Saves surfaces as PNG files and loads them back, with pixels as 0x00RRGGBB words in memory.
 * Writing encodes the whole picture in memory before the file is opened, so a surface that cannot
 * be encoded leaves an existing file untouched. Reading uses libpng's simplified interface.
 */
#include "platform/gdi/png_io.h"

#include <png.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/gdi/png_encoder.h"

namespace platform {

bool WritePng(const std::filesystem::path& path, const Surface& surface) {
    if (surface.width <= 0 || surface.height <= 0 ||
        surface.pixels.size() != static_cast<std::size_t>(surface.width) * surface.height)
        return false;
    PngLayout layout = RgbPngLayout(surface.width, surface.height, surface.pixels);
    layout.sRgb = true;
    const auto bytes = EncodePng(layout);
    if (!bytes) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    // Closing flushes the buffer, so the state tested next also covers a late write error.
    out.close();
    return static_cast<bool>(out);
}

std::optional<Surface> ReadPng(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        png_image_free(&image);
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || image.width > 32767 || image.height > 32767) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on it. At the largest size
    // allowed, 32767 * 32767 * 3 bytes still fits in 32 unsigned bits.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    Surface surface(static_cast<int>(image.width), static_cast<int>(image.height));
    for (std::size_t i = 0; i < surface.pixels.size(); ++i)
        surface.pixels[i] = (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
    png_image_free(&image);
    return surface;
}

}  // namespace platform
