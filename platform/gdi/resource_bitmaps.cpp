/*
 * Loads bitmaps from module resources or from files, and stretches them when another size is asked
 * for. LoadImageW picks the source, and a resource goes through LoadBitmapW. A resize goes through
 * an RGBA copy of the pixels and ends in a new 24-bit bitmap that replaces the loaded one.
 */
#include "platform/gdi/resource_bitmaps.h"

#include <cstdint>
#include <span>

#include "platform/base/lasterror.h"
#include "platform/gdi/bitmap_pixels.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/shell_dib.h"
#include "platform/kernel/resource.h"

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
    HRSRC resource = FindResourceW(instance, name, RT_BITMAP);
    if (!resource) return nullptr;
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(instance, resource)));
    if (!data) return nullptr;
    HBITMAP bitmap = platform::CreateBitmapFromPackedDib(std::span(data, SizeofResource(instance, resource)));
    if (!bitmap) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return bitmap;
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
    // A file needs a real string for its name; an integer resource id is not a pointer that can be
    // read.
    if (type != IMAGE_BITMAP || cx < 0 || cy < 0 || ((flags & LR_LOADFROMFILE) && (!name || IS_INTRESOURCE(name)))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP bitmap = (flags & LR_LOADFROMFILE) ? SHLoadDIBitmap(name) : LoadBitmapW(instance, name);
    if (!bitmap || (cx == 0 && cy == 0)) return bitmap;
    // Another size asked for: a 24-bit copy stretched to it.
    const platform::Surface pixels = platform::SnapshotBitmap(bitmap);
    platform::RgbaImage image;
    image.width = pixels.width;
    image.height = pixels.height;
    image.pixels.reserve(pixels.pixels.size() * 4);
    for (std::uint32_t c : pixels.pixels)
        image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                                 static_cast<std::uint8_t>(c), 255});
    // A zero side keeps its own length, not the proportions: a 40 by 20 bitmap with cx 80 and cy 0
    // becomes 80 by 20.
    const int width = cx ? cx : image.width, height = cy ? cy : image.height;
    if (width == image.width && height == image.height) return bitmap;
    // The pixels are already in image, so the loaded bitmap can go. From here a failure returns
    // null with neither bitmap left.
    DeleteObject(bitmap);
    HBITMAP stretched = platform::CreateDibFromImage(platform::ScaleImage(image, width, height), 24);
    if (!stretched) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return stretched;
}
