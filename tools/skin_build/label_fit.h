// Warnings about the labels the keyboard draws on a built skin, measured
// with the keyboard's own label layout and font on each screen the skin is
// shown on: a label wider than its key (it is cut), and a decoration drawn
// into the image under a label or glyph the keyboard draws there too.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/skin_build/skin_source.h"

namespace skintool {

// Each as "WHERE: what", WHERE the key's statement; the built skin (a
// folder or package) is installed on the tool's own devices to measure.
std::vector<std::string> LabelWarnings(const SkinSource& source, const std::filesystem::path& builtSkin);

}  // namespace skintool
