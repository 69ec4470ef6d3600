// The desktop: what the screen shows where no window lies.
#pragma once

#include <cstdint>

namespace platform {

// The desktop colour, as 0x00RRGGBB.
constexpr std::uint32_t kDesktopColour = 0x00E8E8E8;

}  // namespace platform
