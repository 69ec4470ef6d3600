// Which key numbers the keyboard's key maps give a meaning in each mode. The
// language and numeric maps are files; until ours are checked here, these
// are the fixed tables every map starts from: the default codes that each
// loaded map begins with, and the key positions of the text and numeric
// layouts. The calculator and Fx pads have built-in maps.
#pragma once

#include <vector>

namespace skintool {

// mode: 0 Default, 1 Large, 2 Calc, 3 NumSmall, 4 NumLarge, 5 Fx.
bool DefaultMapsDefine(int mode, int key);

}  // namespace skintool

namespace skintool {

struct EssentialKey {
    int key;
    const char* name;
};

// The keys a mode cannot do without: typing and correcting in the text
// modes, the digits of the pads, and a way back out of every other mode.
std::vector<EssentialKey> EssentialKeys(int mode);

}  // namespace skintool
