// Which key numbers the keyboard's key maps give a meaning in each mode. The
// language and numeric maps are files; until ours are checked here, these
// are the fixed tables every map starts from: the default codes that each
// loaded map begins with, and the key positions of the text and numeric
// layouts. The calculator and Fx pads have built-in maps.
#pragma once

namespace skintool {

// mode: 0 Default, 1 Large, 2 Calc, 3 NumSmall, 4 NumLarge, 5 Fx.
bool DefaultMapsDefine(int mode, int key);

}  // namespace skintool
