// Every key map we ship loads, and its keys sit where our skins put them.
#include <gtest/gtest.h>

#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/ini_file.h"
#include "keyboard/files/key_map_loader.h"
#include "platform/base/utf.h"
#include "tests/keyboard/files/key_map_test_support.h"

namespace {

using key_map_testing::InstalledDevice;

// The expected codes of one key, compared with map.keys[key] after a load. Values up to 0xFFFF are
// characters; larger ones are not typed as such. 0x20001 to 0x20008 select accent layers 1 to 8,
// as the large keyboard test below reads them.
struct KeyCheck {
    int key;
    INT code;
    INT shiftedCode;
};

// One shipped map and what loading it must give. The name serves both as the argument of
// LoadKeyMap and, with ".map" added, as the file name. utf16 says whether the file begins with the
// bytes FF FE, and variantCount is the count BuildVariantTableOf must report, 0 for a map without
// variants.
struct LanguageCase {
    const char16_t* name;
    bool utf16;
    std::vector<KeyCheck> keys;
    int variantCount;
};

// Each .map file in the languages folder needs a row here, or the directory loop of the first test
// fails. The keys are samples, mostly those where a layout differs from the others.
const LanguageCase kLanguages[] = {
    {u"US", false, {{2, '1', '!'}, {16, 'q', 'Q'}, {25, 'p', 'P'}, {29, 'a', 'A'}, {37, 'l', 'L'}, {42, 'z', 'Z'},
                    {48, 'm', 'M'}, {57, ' ', ' '}, {14, 0x10008, 0x1002E}, {52, 0x10011, 0x20001},
                    {100, 0x10104, 0x10102}}, 0},
    {u"GB", true, {{3, '2', '"'}, {4, '3', 0xA3}, {56, '#', '~'}, {57, ' ', ' '}}, 8},
    {u"DE", true, {{21, 'z', 'Z'}, {42, 'y', 'Y'}, {12, 0xDF, '?'}, {26, 0xFC, 0xDC}, {38, 0xF6, 0xD6},
                   {39, 0xE4, 0xC4}, {13, 0x20001, 0x20002}, {55, 0x20003, 0xB0}, {52, 0x10011, 0x20004},
                   {57, ' ', ' '}}, 8},
    {u"FR", true, {{16, 'a', 'A'}, {29, 'q', 'Q'}, {42, 'w', 'W'}, {38, 'm', 'M'}, {48, ',', '?'}, {2, '&', '1'},
                   {26, 0x20001, 0x20002}}, 9},
    {u"GR", true, {{29, 0x3B1, 0x391}, {45, 0x3C9, 0x3A9}, {17, 0x3C2, 0x3A3}, {38, 0x20001, 0x20002},
                   {57, ' ', ' '}}, 5},
    {u"ES", true, {{38, 0xF1, 0xD1}, {26, 0x20001, 0x20002}, {39, 0x20003, 0x20004}, {56, 0xE7, 0xC7}}, 9},
    {u"IT", true, {{26, 0xE8, 0xE9}, {38, 0xF2, 0xE7}, {39, 0xE0, 0xB0}}, 8},
    {u"PT", true, {{38, 0xE7, 0xC7}, {27, 0x20001, 0x20002}, {56, 0x20003, 0x20004}}, 9},
    {u"NL", true, {{26, 0x20002, 0x20003}, {39, 0x20004, 0x20005}, {55, '@', 0xA7}}, 7},
    {u"SE", true, {{26, 0xE5, 0xC5}, {38, 0xF6, 0xD6}, {39, 0xE4, 0xC4}}, 9},
    {u"DK", true, {{26, 0xE5, 0xC5}, {38, 0xE6, 0xC6}, {39, 0xF8, 0xD8}}, 8},
    {u"NO", true, {{26, 0xE5, 0xC5}, {38, 0xF8, 0xD8}, {39, 0xE6, 0xC6}}, 9},
    {u"FI", true, {{26, 0xE5, 0xC5}, {38, 0xF6, 0xD6}, {39, 0xE4, 0xC4}}, 9},
    {u"PL", true, {{29, 'a', 'A'}, {3, '2', '@'}, {52, 0x10011, 0x20002}}, 8},
    {u"CZ", true, {{3, 0x11B, '2'}, {21, 'z', 'Z'}, {38, 0x16F, '"'}, {13, 0x20001, 0x20002}}, 10},
    {u"SK", true, {{3, 0x13E, '2'}, {27, 0xE4, '('}, {13, 0x20001, 0x20002}}, 10},
    {u"HU", true, {{11, 0xF6, 0xD6}, {26, 0x151, 0x150}, {56, 0x171, 0x170}, {21, 'z', 'Z'}}, 9},
    {u"TR", true, {{23, 0x131, 'I'}, {39, 'i', 0x130}, {26, 0x11F, 0x11E}, {38, 0x15F, 0x15E}}, 6},
    {u"RU", true, {{16, 0x439, 0x419}, {55, 0x451, 0x401}, {26, 0x445, 0x425}, {100, 0x20002, 0x10102}}, 0},
    {u"UA", true, {{30, 0x456, 0x406}, {27, 0x457, 0x407}, {56, 0x491, 0x490}, {100, 0x20002, 0x10102}}, 0},
    {u"Numeric", false, {{6, '7', '7'}, {18, '4', '4'}, {30, '1', '1'}, {43, '0', '0'}, {12, 0x10008, 0x10008},
                         {45, 0x10009, 0x10009}, {46, ' ', ' '}, {47, 0x1000D, 0x1000D}, {54, 0x10103, 0x10103},
                         {1, 0x10100, 0x10100}, {25, 'A', 'A'}, {40, 'F', 'F'}}, 0},
};

// Checks in both directions: each row against its file, then each file in the folder against the
// names collected from the rows. The fatal assertions end the whole test, so a map that fails to
// load hides the results of the rows after it.
TEST(KeyMapLanguages, EveryShippedMapLoadsWithItsKeysInPlace) {
    InstalledDevice device;
    device.InstallShippedLanguages();
    // One map is reused for all languages. That works because each load passes TRUE and so clears
    // what the previous language left.
    static KeyMap map;
    std::set<std::string> checked;
    for (const LanguageCase& language : kLanguages) {
        std::string name = platform::ToUtf8(language.name);
        SCOPED_TRACE(name);
        checked.insert(name + ".map");
        std::string bytes = key_map_testing::ReadHostFile(device.LanguagesFolder() / (name + ".map"));
        // rfind with position 0 can only match at the start, so this asks whether the file begins
        // with the byte order mark.
        EXPECT_EQ(bytes.rfind("\xFF\xFE", 0) == 0, language.utf16);
        ASSERT_EQ(LoadKeyMap(&map, language.name, TRUE), 1);
        for (const KeyCheck& k : language.keys) {
            EXPECT_EQ(map.keys[k.key].code, k.code) << "key " << k.key;
            EXPECT_EQ(map.keys[k.key].shiftedCode, k.shiftedCode) << "key " << k.key;
        }
        // The load cleared all rectangles, and without one for the variant key no table is built.
        // The test supplies a rectangle where the skin otherwise would.
        map.keys[kVariantKey].rect = RECT{0, 0, 30, 20};
        VariantRow* table = nullptr;
        // Starting at -1 makes a count that was never written differ from an expected 0.
        int count = -1;
        ASSERT_EQ(BuildVariantTableOf(&map, &table, &count), 1);
        EXPECT_EQ(count, language.variantCount);
        // The variant key has a label for every step, the letters' own.
        for (int step = 0; step < count; ++step) {
            // The labels stand at the even places of chars: with a count of 8, steps 0 to 7 read
            // chars[0], chars[2] and so on to chars[14].
            EXPECT_NE(map.keys[kVariantKey].chars[2 * step], 0) << step;
            EXPECT_NE(map.keys[kVariantKey].chars[2 * step], ' ') << step;
        }
        ReleaseVariantTableOf(&table);
    }
    // Catches a map added to the folder without a row in kLanguages.
    for (const auto& entry : std::filesystem::directory_iterator(device.LanguagesFolder())) {
        if (entry.path().extension() != ".map") continue;
        EXPECT_TRUE(checked.count(entry.path().filename().string())) << entry.path() << " is not checked";
    }
}

// Every key our skins paint does something in every language.
TEST(KeyMapLanguages, EveryKeyOfOurLayoutsIsDefined) {
    InstalledDevice device;
    device.InstallShippedLanguages();
    static KeyMap map;
    std::vector<int> textKeys, numericKeys;
    // Text layouts use keys 1 to 61 without 54, and the variant key; the numeric pad has its own
    // list below. A key passes if its unshifted code is not 0, whether that code came from the map
    // file or from the defaults set before it.
    for (int k = 1; k <= 61; ++k)
        if (k != 54) textKeys.push_back(k);
    textKeys.push_back(kVariantKey);
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 14, 15, 18, 19, 20, 23, 24, 25, 26, 27, 28, 30, 31, 32, 35, 36, 37,
                  38, 39, 40, 43, 45, 46, 47, 48, 53, 54})
        numericKeys.push_back(k);
    for (const LanguageCase& language : kLanguages) {
        SCOPED_TRACE(platform::ToUtf8(language.name));
        ASSERT_EQ(LoadKeyMap(&map, language.name, TRUE), 1);
        // The name is a plain character pointer, so it is wrapped in a string to compare the text
        // and not the address.
        const bool numeric = std::u16string(language.name) == u"Numeric";
        for (int k : numeric ? numericKeys : textKeys) EXPECT_NE(map.keys[k].code, 0) << "key " << k;
    }
}

TEST(KeyMapLanguages, LettersGetTheirVariants) {
    InstalledDevice device;
    device.InstallShippedLanguages();
    static KeyMap map;
    VariantRow* table = nullptr;
    int count = 0;
    ASSERT_EQ(LoadKeyMap(&map, u"GR", TRUE), 1);
    map.keys[kVariantKey].rect = RECT{0, 0, 30, 20};
    ASSERT_EQ(BuildVariantTableOf(&map, &table, &count), 1);
    // A row is found by the letter's distance from the first of its alphabet, here 0x3B9 - 0x3B1 =
    // 8, and from 'a' for Latin maps. Variants follow in pairs of normal and shifted character:
    // columns 2 and 3 hold the first, column 4 starts the second.
    EXPECT_EQ(table[0x3B9 - 0x3B1][2], 0x3CA);  // iota, first variant: with dialytika
    EXPECT_EQ(table[0x3B9 - 0x3B1][3], 0x3AA);
    EXPECT_EQ(table[0x3B9 - 0x3B1][4], 0x390);
    EXPECT_EQ(table[0x3B9 - 0x3B1][6], 0x37B);  // AltGr
    EXPECT_EQ(map.keys[23].chars[2], 0x3AF);  // the tonos layer: iota with tonos
    ASSERT_EQ(LoadKeyMap(&map, u"DE", TRUE), 1);
    // The pointer still holds the Greek table here, so the build itself has to set it to null.
    // Having no rectangle is no failure: the call still returns 1.
    ASSERT_EQ(BuildVariantTableOf(&map, &table, &count), 1);
    EXPECT_EQ(table, nullptr);  // the rectangle went with clear all
    map.keys[kVariantKey].rect = RECT{0, 0, 30, 20};
    ASSERT_EQ(BuildVariantTableOf(&map, &table, &count), 1);
    EXPECT_EQ(table['e' - 'a'][2], 0xE8);
    EXPECT_EQ(table['n' - 'a'][10], 0xF1);  // the dead tilde under AltGr
    EXPECT_EQ(map.keys[18].chars[2], 0xE9);  // the acute layer
    ReleaseVariantTableOf(&table);
}

// The letters a language types on the full keyboard (the normal and shifted
// character of each letter key) can be typed on the large keyboard too: on a
// key it carries, as a letter variant of such a key, or through an accent key
// it carries. The keys of the large keyboard are those our skins paint for
// Large (ShippedSkinTest pins them to the images).
bool IsLetter(WORD c) {
    // 0xD7 and 0xF7 are the multiplication and division signs, which lie among the Latin letters.
    // The last range is Greek. Cyrillic is not covered, so a Russian map added to the test below
    // would pass without its letters being checked.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x386 && c <= 0x3CE);
}

// Works in three passes over each map: find the accent layers the large keyboard can switch on,
// collect the characters its keys then reach, and look up each letter of the full keyboard among
// them.
TEST(KeyMapLanguages, TheLargeKeyboardTypesEveryLetterOfTheLanguage) {
    InstalledDevice device;
    device.InstallShippedLanguages();
    // This set has to follow the painted Large layout; a key listed here but not painted would
    // make letters seem reachable that are not.
    std::set<int> large = {1, 14, 53, 57, 100};
    for (int k = 16; k <= 25; ++k) large.insert(k);
    for (int k = 29; k <= 38; ++k) large.insert(k);
    for (int k = 40; k <= 50; ++k) large.insert(k);
    static KeyMap map;
    for (const char16_t* name : {u"US", u"DE", u"FR", u"GR"}) {
        SCOPED_TRACE(platform::ToUtf8(name));
        ASSERT_EQ(LoadKeyMap(&map, name, TRUE), 1);
        bool accentLayer[9] = {};
        for (int k : large) {
            // Either the normal or the shifted code can switch a layer on. Greek key 38 carries
            // 0x20001 and 0x20002, so it opens layers 1 and 2.
            for (INT code : {map.keys[k].code, map.keys[k].shiftedCode})
                if (code > 0x20000 && code <= 0x20008) accentLayer[code - 0x20000] = true;
        }
        std::set<WORD> reachable;
        for (int k : large) {
            const KeyDefinition& key = map.keys[k];
            // A key with a function or accent code on either side types no letter of its own, so
            // its characters are left out.
            if (key.code > 0xFFFF || key.shiftedCode > 0xFFFF) continue;
            reachable.insert(key.chars[0]);
            reachable.insert(key.chars[1]);
            // Pair 0 was added above. Pair 1 belongs to accent layer 1 alone and counts only if
            // that layer can be switched on; from pair 2 on, each pair is also a variant layer, so
            // it counts without an accent key.
            for (int pair = 1; pair < kKeyChars / 2; ++pair) {
                // Pair k is accent layer k, pair k + 1 variant layer k.
                if (pair >= 2 || accentLayer[pair]) {
                    reachable.insert(key.chars[2 * pair]);
                    reachable.insert(key.chars[2 * pair + 1]);
                }
            }
        }
        // Now all keys of the map are visited, not just the large ones, since the full keyboard
        // decides which letters the language needs.
        for (int k = 1; k < kKeyCount; ++k) {
            const KeyDefinition& key = map.keys[k];
            if (key.code > 0xFFFF || key.shiftedCode > 0xFFFF) continue;
            for (WORD c : {key.chars[0], key.chars[1]})
                if (IsLetter(c)) {
                    EXPECT_TRUE(reachable.count(c)) << "U+" << std::hex << c << " of key " << std::dec << k;
                }
        }
    }
}

TEST(KeyMapLanguages, TheCatalogueNamesEveryMapItLists) {
    IniFile catalogue;
    InstalledDevice device;
    device.InstallShippedLanguages();
    ASSERT_EQ(catalogue.Load(u"\\Program Files\\Zantro\\Languages\\Languages.ini"), 1);
    const char* codes = catalogue.GetString(nullptr, "Languages");
    ASSERT_NE(codes, nullptr);
    // The order is checked as well as the set. Numeric has a map but is not listed as a language.
    EXPECT_STREQ(codes, "US,DE,FR,GR,ES,IT,PT,NL,SE,DK,NO,FI,PL,CZ,SK,HU,TR,RU,UA,GB");
    std::string list = codes;
    // Each code is two letters and a comma, hence the step of 3; the bound lets the last code pass
    // without a comma after it.
    for (size_t i = 0; i + 2 <= list.size(); i += 3) {
        std::string code = list.substr(i, 2);
        SCOPED_TRACE(code);
        EXPECT_NE(catalogue.GetString(nullptr, code.c_str()), nullptr);
        EXPECT_TRUE(std::filesystem::exists(device.LanguagesFolder() / (code + ".map")));
    }
    // The literal is split because a hex escape takes all hex digits that follow, and the "a" of
    // "ais" is one. The name is expected as single bytes, with 0xE7 for the c with cedilla.
    EXPECT_STREQ(catalogue.GetString(nullptr, "FR"), "Fran\xE7" "ais");
}

}  // namespace
