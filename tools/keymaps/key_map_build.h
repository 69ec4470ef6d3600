// Turns a layout of the XKB data into a key map of ours: each key where the
// US map has the same key, Shift as the shifted character, the dead keys as
// accent keys, AltGr as one more accent layer (the Ctrl key shifted selects
// it), and the letters the large keyboard has no key for as letter variants.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/keymaps/xkb_layout.h"

namespace keymaps {

constexpr int kPairs = 11;
constexpr int kMaxAccentLayers = 8;

struct MapKey {
    int number = 0;
    int code = 0;
    int shiftedCode = 0;
    char16_t pairs[kPairs][2] = {};  // character keys: accent layer k is pair k - 1
    std::vector<std::u16string> labels;  // accent keys and the variant key, one per state or step
};

struct BuiltMap {
    std::map<int, MapKey> keys;
    std::vector<std::string> warnings;  // what the map cannot hold, naming the key
};

// The key numbers of the US map and the XKB keys at their places.
struct Position {
    int number;
    const char* name;
};
const std::vector<Position>& Positions();

// Builds the map of layout; us is the US layout, whose keys say where a
// character the layout lacks goes (the same key, under AltGr).
void BuildKeyMap(const Layout& layout, const Layout& us, BuiltMap* out);

}  // namespace keymaps
