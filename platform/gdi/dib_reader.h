// Reading device-independent bitmaps: BMP files and the packed DIBs that
// bitmap resources hold (a bitmap information header, the colour table or
// masks, then the pixel rows). 1, 4, 8, 16, 24 and 32 bits per pixel,
// bottom-up or top-down rows, uncompressed or with bit-field masks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/gdi/rgba_image.h"

namespace platform {

// A BMP file ("BM" file header first). Damaged or truncated files give
// nothing, with the reason in error when asked for.
std::optional<RgbaImage> DecodeBmpFile(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// A packed DIB as held by a bitmap resource.
std::optional<RgbaImage> DecodePackedDib(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// The bits per pixel a packed DIB declares, or 0 when it is not one.
int PackedDibBitsPerPixel(std::span<const std::uint8_t> bytes);

}  // namespace platform
