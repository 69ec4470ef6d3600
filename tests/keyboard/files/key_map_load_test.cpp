/*
 * Loads small map files written into a temporary device and checks what ends up in the KeyMap:
 * codes, characters, rectangles and map colours, along with the trace the load leaves. The map is
 * first filled with a known byte, so that fields a load clears, sets or leaves alone can be told
 * apart. The cases cover clearing on and off, encodings, failures, the two built-in pads and files
 * changed between loads. Default codes are set before the file is read, so they are expected after
 * failed loads too.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <filesystem>
#include <regex>
#include <string>

#include "keyboard/files/key_map_loader.h"
#include "tests/keyboard/files/key_map_test_support.h"

namespace {

using key_map_testing::InstalledDevice;

// Each call refills and returns the same object, so a reference from an earlier call sees the new
// contents. With 0x55 a code that nobody wrote reads 0x55555555, which no expectation here
// matches.
KeyMap& MapFullOf(int value) {
    static KeyMap map;
    memset(&map, value, sizeof map);
    return map;
}

// Trace lines without their tick counts; messages end in a line feed of
// their own, so each is followed by an empty line.
std::string Messages(const std::string& trace) { return std::regex_replace(trace, std::regex("(^|\n)[0-9]+:"), "$1"); }

// Checks only the keys that have a default code. A map file that overrides one of them must have
// it put back before this is called.
void ExpectDefaultCodes(const KeyMap& map) {
    const struct {
        int key;
        INT code, shiftedCode;
    } defaults[] = {{1, 0x10100, 0x10100},  {14, 0x10008, 0x1002E}, {15, 0x10009, 0x10009}, {28, 0x10014, 0x10014},
                    {40, 0x1000D, 0x1000D}, {41, 0x10010, 0x10010}, {52, 0x10011, 0x10011}, {53, 0x10101, 0x10101},
                    {57, 0x10102, 0x10102}, {58, 0x10028, 0x10028}, {59, 0x10026, 0x10026}, {60, 0x10025, 0x10025},
                    {61, 0x10027, 0x10027}, {100, 0x10104, 0x10102}};
    for (const auto& d : defaults) {
        EXPECT_EQ(map.keys[d.key].code, d.code) << "key " << d.key;
        EXPECT_EQ(map.keys[d.key].shiftedCode, d.shiftedCode) << "key " << d.key;
    }
}

TEST(KeyMapLoad, LoadsTheLanguagesMapOverTheDefaultCodesAndTraces) {
    InstalledDevice device;
    // Key numbers are decimal and codes hexadecimal without a prefix: "14 10008 10008" gives key
    // 14 the code 0x10008 twice. A single character stands for itself.
    device.WriteFile("XX.map", "16 q Q\n14 10008 10008\n");
    KeyMap& map = MapFullOf(0x55);
    ASSERT_EQ(LoadKeyMap(&map, u"XX", TRUE), 1);
    EXPECT_EQ(map.keys[16].code, 'q');
    EXPECT_EQ(map.keys[14].shiftedCode, 0x10008);  // the file overrides a default
    // Puts the overridden default back, so that the check below can cover the remaining keys.
    map.keys[14].shiftedCode = 0x1002E;
    ExpectDefaultCodes(map);
    EXPECT_EQ(map.keys[16].rect.right, 0);  // clear all took the rectangles too
    EXPECT_EQ(map.keys[0].code, 0);
    EXPECT_EQ(Messages(device.Trace()),
              "Loading key map \\Program Files\\Zantro\\Languages\\XX.map\n\nFilling key map XX\n\n");
}

TEST(KeyMapLoad, WithoutClearAllTheRectanglesAndMapColoursStay) {
    InstalledDevice device;
    device.WriteFile("XX.map", "16 q Q\n");
    KeyMap& map = MapFullOf(0);
    for (int k = 0; k < kKeyCount; ++k) {
        // The rectangle and colour differ from key to key, so values moved to another key would
        // show up too.
        map.keys[k].rect = RECT{k, 1, k + 10, 20};
        map.keys[k].mapColour = 0xF0 + k;
        map.keys[k].code = 7;
        map.keys[k].chars[5] = 'z';
    }
    ASSERT_EQ(LoadKeyMap(&map, u"XX", FALSE), 1);
    for (int k = 0; k < kKeyCount; ++k) {
        EXPECT_EQ(map.keys[k].rect.right, k + 10);
        EXPECT_EQ(map.keys[k].mapColour, static_cast<DWORD>(0xF0 + k));
        // Characters are cleared even without clear all; only the file's own lines fill them
        // again.
        EXPECT_EQ(map.keys[k].chars[5], 0);
    }
    EXPECT_EQ(map.keys[16].code, 'q');
    EXPECT_EQ(map.keys[17].code, 7);  // codes of keys the file leaves alone are not cleared
}

TEST(KeyMapLoad, EncodingsOfFiles) {
    InstalledDevice device;
    device.WriteFile("Empty.map", "");
    device.WriteFile("Bom.map", "\xFF\xFE");
    device.WriteFile("Wide.map", key_map_testing::Utf16WithBom(u"18 e E \u00e9 \u00c9\r\n"));
    device.WriteFile("Narrow.map", "18 e E \xE9 \xC9\r\n");
    static KeyMap wide, narrow;
    KeyMap& map = MapFullOf(0x55);
    // A file of no bytes is a failure, while one holding just the byte order mark loads as a map
    // without entries.
    EXPECT_EQ(LoadKeyMap(&map, u"Empty", TRUE), 0);
    ExpectDefaultCodes(map);
    ASSERT_EQ(LoadKeyMap(&map, u"Bom", TRUE), 1);
    KeyMap defaults;
    SetDefaultKeyCodes(&defaults, TRUE);
    // memcmp covers the whole structure, so both maps must have been cleared completely. One
    // started as 0x55 and the other uninitialised, and any byte left over would differ.
    EXPECT_EQ(memcmp(&map, &defaults, sizeof map), 0);
    ASSERT_EQ(LoadKeyMap(&wide, u"Wide", TRUE), 1);
    ASSERT_EQ(LoadKeyMap(&narrow, u"Narrow", TRUE), 1);
    EXPECT_EQ(memcmp(&wide, &narrow, sizeof wide), 0);
    // Characters are stored in the order of the line: e, E, then the accented pair, whose capital
    // is chars[3].
    EXPECT_EQ(wide.keys[18].chars[3], 0xC9);
}

TEST(KeyMapLoad, FailsWithoutInstallationFolderOrFile) {
    {
        testing_support::TempDevice bare;
        KeyMap& map = MapFullOf(0x55);
        EXPECT_EQ(LoadKeyMap(&map, u"US", TRUE), 0);
        ExpectDefaultCodes(map);
        EXPECT_EQ(map.keys[2].code, 0);
        // Without an installation folder the load ends before anything is traced, so there is no
        // log file at all. With the folder but no file, the "Loading" line is still written.
        EXPECT_FALSE(std::filesystem::exists(bare.device().FsRoot() / "Windows/keyboard_files_tests.log"));
    }
    InstalledDevice device;
    KeyMap& map = MapFullOf(0x55);
    EXPECT_EQ(LoadKeyMap(&map, u"Missing", TRUE), 0);
    EXPECT_EQ(Messages(device.Trace()), "Loading key map \\Program Files\\Zantro\\Languages\\Missing.map\n\n");
    // A name too long for a path names no file.
    const std::u16string longName(300, u'x');
    EXPECT_EQ(LoadKeyMap(&map, longName.c_str(), TRUE), 0);
    ExpectDefaultCodes(map);
    // A file that fails part-way keeps the keys before the fault.
    device.WriteFile("Half.map", "16 q Q\n0 a A\n17 w W\n");
    // The second line names key 0, which is not a valid key. Reading stops there, so key 17 on the
    // third line is never set.
    EXPECT_EQ(LoadKeyMap(&map, u"Half", TRUE), 0);
    EXPECT_EQ(map.keys[16].code, 'q');
    EXPECT_EQ(map.keys[17].code, 0);
}

TEST(KeyMapLoad, BuiltInPads) {
    InstalledDevice device;
    KeyMap& map = MapFullOf(0x55);
    SetFxKeyMap(&map);
    EXPECT_EQ(map.keys[1].code, 0x10101);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(map.keys[1].chars)), u"abc");
    // Codes run one behind the key number: key 2 has 0x10201 and key 12 has 0x1020B.
    for (int k = 2; k <= 12; ++k) EXPECT_EQ(map.keys[k].shiftedCode, 0x10200 + k - 1);
    EXPECT_EQ(map.keys[13].code, 0);
    EXPECT_EQ(map.keys[5].rect.right, 0);
    // The map is deliberately not refilled, so the label "abc" of the Fx pad is still in key 1 and
    // must be gone afterwards.
    SetCalculatorKeyMap(&map);
    EXPECT_EQ(map.keys[1].code, 0x10100);
    EXPECT_EQ(map.keys[64].code, 0x10103);
    EXPECT_EQ(map.keys[2].code, 0x10301);
    // Same rule as the Fx pad, from 0x10300: key 30 gives 0x10300 + 29 = 0x1031D.
    EXPECT_EQ(map.keys[30].shiftedCode, 0x1031D);
    EXPECT_EQ(map.keys[31].code, 0);
    EXPECT_EQ(map.keys[1].chars[0], 0);
    EXPECT_EQ(Messages(device.Trace()), "Setting Fx key map\n\nSetting calculator key map\n\n");
}

}  // namespace

namespace {

TEST(KeyMapLoad, AMapWrittenAgainOrReplacedBetweenLoadsIsReadAgain) {
    InstalledDevice device;
    device.WriteFile("XX.map", "16 q Q\n");
    KeyMap& map = MapFullOf(0);
    ASSERT_EQ(LoadKeyMap(&map, u"XX", TRUE), 1);
    ASSERT_EQ(map.keys[16].code, 'q');
    // The same size written over the old bytes, then a new file in its place.
    device.WriteFile("XX.map", "16 w W\n");
    ASSERT_EQ(LoadKeyMap(&map, u"XX", TRUE), 1);
    EXPECT_EQ(map.keys[16].code, 'w');
    std::filesystem::remove(device.LanguagesFolder() / "XX.map");
    // Once the file is gone the load has to fail, and not succeed with what was read before.
    EXPECT_EQ(LoadKeyMap(&map, u"XX", TRUE), 0);
    device.WriteFile("XX.map", "16 e E\n");
    ASSERT_EQ(LoadKeyMap(&map, u"XX", TRUE), 1);
    EXPECT_EQ(map.keys[16].code, 'e');
    // Unchanged, it loads the same again.
    ASSERT_EQ(LoadKeyMap(&map, u"XX", TRUE), 1);
    EXPECT_EQ(map.keys[16].code, 'e');
}

}  // namespace
