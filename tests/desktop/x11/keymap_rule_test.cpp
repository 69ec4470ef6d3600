#include "desktop/keys/keymap_rule.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

// A small map: keycode 10 a/A, 11 only "b" (the capital implied), 12 Shift,
// 13 and 15 empty, 14 a symbol at level 1 only.
KeyboardMap SmallMap() {
    KeyboardMap map;
    map.minKeycode = 10;
    map.perKeycode = 2;
    map.symbols = {'a', 'A', 'b', kNoSymbol, 0xffe1, kNoSymbol, kNoSymbol, kNoSymbol, '1', '!', kNoSymbol, kNoSymbol};
    return map;
}

TEST(KeymapRule, FindsTheKeycodeAndLevelTheMapHas) {
    const KeyboardMap map = SmallMap();
    struct Case {
        KeySym keysym;
        int keycode, level;
    } cases[] = {{'a', 10, 0}, {'A', 10, 1}, {'b', 11, 0}, {'B', 11, 1}, {'!', 14, 1}, {0xffe1, 12, 0}};
    for (const auto& c : cases) {
        const auto found = FindKey(map, c.keysym);
        ASSERT_TRUE(found) << std::hex << c.keysym;
        EXPECT_EQ(found->keycode, c.keycode) << std::hex << c.keysym;
        EXPECT_EQ(found->level, c.level) << std::hex << c.keysym;
    }
    EXPECT_FALSE(FindKey(map, 0x7c3));  // a Greek letter the map lacks
    EXPECT_FALSE(FindKey(map, kNoSymbol));
}

TEST(KeymapRule, SpareKeycodesAreTheEmptyOnesFromTheTop) {
    EXPECT_EQ(SpareKeycodes(SmallMap(), 8), (std::vector<int>{15, 13}));
    EXPECT_EQ(SpareKeycodes(SmallMap(), 1), (std::vector<int>{15}));
}

TEST(KeymapRule, KeysymsOfCharactersAndVirtualKeys) {
    struct Case {
        char32_t c;
        KeySym keysym;
    } cases[] = {{U'a', 'a'}, {U'é', 0xe9}, {U'\b', 0xff08}, {U'\r', 0xff0d}, {U'\t', 0xff09},
                 {U'γ', 0x7e3}, {U'€', 0x20ac}, {U'œ', 0x13bd}, {0x01, kNoSymbol}, {0xD800, kNoSymbol}};
    for (const auto& c : cases) EXPECT_EQ(KeysymOfCharacter(c.c), c.keysym) << static_cast<unsigned>(c.c);
    EXPECT_EQ(UnicodeKeysym(U'γ'), 0x010003b3u);
    EXPECT_EQ(KeysymOfVirtualKey('C'), static_cast<KeySym>('c'));
    EXPECT_EQ(KeysymOfVirtualKey(0x11), 0xffe3u);  // Ctrl
    EXPECT_EQ(KeysymOfVirtualKey(0x71), 0xffbfu);  // F2
    EXPECT_EQ(KeysymOfVirtualKey(0xFF), kNoSymbol);
}

}  // namespace
}  // namespace desktop
