// zkbd-rc: bitmaps, stored as packed DIBs.
#pragma once

#include "resources/compiler/rc_parser.h"

namespace rc {

// "FILE" [bpp N]: a PNG or BMP file as a packed DIB.
std::vector<std::uint8_t> CompileBitmap(Parser& p, const fs::path& base);

}  // namespace rc
