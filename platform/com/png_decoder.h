// PNG decoding for the imaging component and imgdecmp: every colour type,
// palettes with transparency, 16-bit samples and interlacing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/gdi/rgba_image.h"

namespace platform {

// Decodes a whole PNG file held in memory. Damaged, truncated or oversized
// images give nothing, with the reason in error when asked for.
std::optional<RgbaImage> DecodePng(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// The same for a PNG that cannot hold alpha (no alpha channel and no
// transparent colour), kept as BGR. Nothing, with *hasAlpha set, for one
// that may; nothing with it clear for a damaged one.
std::optional<BgrImage> DecodeOpaquePng(std::span<const std::uint8_t> bytes, bool* hasAlpha,
                                        std::string* error = nullptr);

// True when the bytes start with the PNG signature.
bool LooksLikePng(std::span<const std::uint8_t> bytes);

}  // namespace platform
