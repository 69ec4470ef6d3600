// Where zkbd-tool finds the key maps a keyboard window needs.
#pragma once

#include <filesystem>
#include <string>

namespace skintool {

// NAME.map of the languages folder beside the skins folder (as the build
// lays them out), else of the build's data; or a .map file named directly.
// Empty when there is none.
std::filesystem::path FindKeyMap(const std::filesystem::path& skin, const std::string& language);

}  // namespace skintool
