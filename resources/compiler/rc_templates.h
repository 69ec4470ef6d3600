// zkbd-rc: menu and dialog templates in their published binary layouts.
#pragma once

#include "resources/compiler/rc_parser.h"

namespace rc {

// The items up to "end".
std::vector<std::uint8_t> CompileMenu(Parser& p);
// x y cx cy, then entries up to "end".
std::vector<std::uint8_t> CompileDialog(Parser& p);

}  // namespace rc
