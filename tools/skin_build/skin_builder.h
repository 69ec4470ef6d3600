// Draws a skin from its source: per variant and mode one image of key-map,
// normal and pressed panel, the KeyZoom pictures, and Skin.ini.
#pragma once

#include <string>
#include <vector>

#include "tools/package/skin_package_writer.h"
#include "tools/skin_build/skin_source.h"

namespace skintool {

bool BuildSkinMembers(const SkinSource& source, std::vector<PackMember>& members, std::string& error);

// Parts of one key (statements with its number) must touch along an edge;
// false with "FILE:LINE: what" of the first part that does not.
bool KeyPartsJoin(const ModeSpec& mode, std::string& error);

// Colour of a key in the key-map panel (0xRRGGBB): red 0xFF, blue the number.
std::uint32_t KeyMapColour(int key);

}  // namespace skintool
