// What skin check would refuse in the skin a source describes, found in the
// source itself so that each finding names the statement at fault.
#pragma once

#include <string>
#include <vector>

#include "tools/skin_build/skin_source.h"

namespace skintool {

struct SourceFindings {
    std::vector<std::string> errors;    // "FILE:LINE: what is wrong"
    std::vector<std::string> warnings;  // the same form; the skin is built all the same
};

// Every mode present, keys in each and its essential keys among them, no
// key over another, panels that suit the screens of their variants, and
// labels readable on their caps.
SourceFindings CheckSkinSource(const SkinSource& source);

// Contrast of two colours 0xRRGGBB as the ratio of their luminances, 1 to 21.
double ContrastRatio(std::uint32_t a, std::uint32_t b);

}  // namespace skintool
