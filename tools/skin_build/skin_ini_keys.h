// The [General] and [Font] keys of Skin.ini that the keyboard reads, with
// what each value may be, and their conversion from the source: colours are
// 0xRRGGBB (or #RRGGBB) in the source and 0x00BBGGRR in Skin.ini.
#pragma once

#include <string>
#include <vector>

namespace skintool {

// "general" or "font": checks KEY VALUE of the source. On success key is
// the keyboard's spelling and value what Skin.ini holds; else why says
// what is wrong.
bool ConvertIniEntry(const std::string& section, std::string& key, std::string& value, std::string& why);

// Keys a source may give in the section.
std::vector<std::string> SourceIniKeys(const std::string& section);

// A colour of the source: 0xRRGGBB or #RRGGBB, six hexadecimal digits.
bool ParseSourceColour(const std::string& text, unsigned& colour);

}  // namespace skintool
