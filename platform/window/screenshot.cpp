/*
 * Writes a surface as an RGB PNG, and takes screenshots of the screen or of one window. Only a
 * screenshot that reached the disk is entered in the journal.
 */
#include <png.h>

#include <vector>

#include "platform/device/journal.h"
#include "platform/window/screen.h"

namespace platform {

bool WriteSurfacePng(const Surface& surface, const std::filesystem::path& path) {
    if (surface.width <= 0 || surface.height <= 0) return false;
    // Widening before the multiplication keeps the byte count from overflowing int.
    std::vector<png_byte> rgb(static_cast<std::size_t>(surface.width) * surface.height * 3);
    std::size_t i = 0;
    // Pixels carry red in bits 16 to 23, and the top byte is dropped: 0x00FF8000 gives 255, 128,
    // 0.
    for (std::uint32_t p : surface.pixels) {
        rgb[i++] = static_cast<png_byte>(p >> 16);
        rgb[i++] = static_cast<png_byte>(p >> 8);
        rgb[i++] = static_cast<png_byte>(p);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.width);
    image.height = static_cast<png_uint_32>(surface.height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are tightly packed, as rgb is.
    bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool TakeScreenshot(const std::filesystem::path& path, HWND window) {
    Surface shot = window ? CaptureWindow(window) : ComposeScreen();
    if (!WriteSurfacePng(shot, path)) return false;
    JournalWrite("screenshot", {{"path", path.string()}, {"window", static_cast<std::int64_t>(HandleValue(window))}});
    return true;
}

}  // namespace platform
