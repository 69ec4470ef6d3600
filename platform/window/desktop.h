// The desktop: what the screen shows where no window lies.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

namespace platform {

// The desktop colour, as 0x00RRGGBB.
constexpr std::uint32_t kDesktopColour = 0x00E8E8E8;

// The screen above the device's task bar, which lies along the bottom of the
// screen (the handheld's shell puts it there, with the input panel button):
// programs' windows and their menu bars stay inside it so that the task bar
// never covers them. There is no bar along the top.
RECT WorkArea();

}  // namespace platform
