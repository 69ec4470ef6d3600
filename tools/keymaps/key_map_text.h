// A built key map as the bytes of a .map file: 8-bit text in code page 1252
// when every character has a byte there, else UTF-16 with a byte order mark;
// lines in key order, ending in CR LF. The same map always gives the same bytes.
#pragma once

#include <string>

#include "tools/keymaps/key_map_build.h"

namespace keymaps {

std::string KeyMapBytes(const BuiltMap& map);

}  // namespace keymaps
