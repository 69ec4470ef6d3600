// Why a keyboard window's mode switch failed, in words for the tool's
// stderr, read from the report flags the switch left.
#pragma once

#include <string>

struct KeyboardWindow;

namespace skintool {

std::string ModeSwitchFailure(const KeyboardWindow& kw, int mode, const std::string& language);

}  // namespace skintool
