// zkbd-tool keymap from-xkb: a key map made from a layout of the XKB data.
#pragma once

#include <string>
#include <vector>

namespace zkbd_tool {

extern const char kFromXkbUsage[];

// Runs "keymap from-xkb" on the arguments after "from-xkb".
int RunKeymapFromXkb(const std::vector<std::string>& args);

}  // namespace zkbd_tool
