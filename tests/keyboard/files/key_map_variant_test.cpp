#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "keyboard/files/key_map_loader.h"

namespace {

KeyMap& MapOf(const std::u16string& text, bool variantKeyRect) {
    static KeyMap map;
    SetDefaultKeyCodes(&map, TRUE);
    EXPECT_EQ(ParseKeyMapText(&map, text.data(), text.size()), 1);
    if (variantKeyRect) map.keys[kVariantKey].rect = RECT{10, 100, 40, 120};
    return map;
}

TEST(KeyMapVariantTable, NoTableWithoutARectangleForTheVariantKey) {
    KeyMap& map = MapOf(u"29 a A \u00e1 \u00c1 \u00e0 \u00c0\n", false);
    VariantRow* table = nullptr;
    int count = 7;
    ASSERT_EQ(BuildVariantTableOf(&map, &table, &count), 1);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(count, 7);
    map.keys[kVariantKey].rect = RECT{10, 100, 10, 120};  // no width
    ASSERT_EQ(BuildVariantTableOf(&map, &table, &count), 1);
    EXPECT_EQ(table, nullptr);
}

TEST(KeyMapVariantTable, RowsPerLetterFromTheSecondPairOn) {
    KeyMap& map = MapOf(
        u"29 a A \u00e1 \u00c1 \u00e0 \u00c0 \u00e2 \u00c2\n"
        u"23 \u0131 I 00 00 \u00ee \u00ce\n"          // dotless i counts as i
        u"24 i I 00 00 00 00 \u00ef \u00cf\n"          // a second i key fills only its own entries
        u"30 \u03b1 \u0391 \u03ac \u0386 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 \u1f00 \u1f08\n"
        u"31 \u03c9 \u03a9 00 00 \u03ce \u038f\n"
        u"13 20001 20002 a b\n"                        // an accent key's labels are no letters
        u"32 5 %\n",
        true);
    VariantRow* table = nullptr;
    int count = 0;
    ASSERT_EQ(BuildVariantTableOf(&map, &table, &count), 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0][0], 0);  // the first pair is the first accent layer's only
    EXPECT_EQ(table[0][1], 0);
    EXPECT_EQ(table[0][2], 0xE0);
    EXPECT_EQ(table[0][3], 0xC0);
    EXPECT_EQ(table[0][4], 0xE2);
    EXPECT_EQ(table[8][2], 0xEE);
    EXPECT_EQ(table[8][4], 0xEF);
    EXPECT_EQ(table[8][5], 0xCF);
    // Greek alpha shares row 0: its entry 20 overwrites nothing of a's.
    EXPECT_EQ(table[0][20], 0x1F00);
    EXPECT_EQ(table[0][21], 0x1F08);
    EXPECT_EQ(table[0][22], 0);  // entries 22 and 23 stay empty
    EXPECT_EQ(table[24][2], 0x3CE);
    EXPECT_EQ(count, 10);
    ReleaseVariantTableOf(&table);
    EXPECT_EQ(table, nullptr);
}

TEST(KeyMapVariantTable, CountIsTheHighestLayerWritten) {
    KeyMap& map = MapOf(u"29 a A \u00e1 \u00c1 \u00e0 \u00c0\n42 z Z 00 00 00 00 00 \u017d\n", true);
    VariantRow* table = nullptr;
    int count = 0;
    ASSERT_EQ(BuildVariantTableOf(&map, &table, &count), 1);
    EXPECT_EQ(count, 2);  // z's shifted variant sits in entry 5: layer 2
    ReleaseVariantTableOf(&table);
    KeyMap& plain = MapOf(u"29 a A\n", true);
    ASSERT_EQ(BuildVariantTableOf(&plain, &table, &count), 1);
    EXPECT_NE(table, nullptr);
    EXPECT_EQ(count, 0);
    ReleaseVariantTableOf(&table);
}

}  // namespace
