#include <gtest/gtest.h>

#include <string.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "keyboard/files/key_map_loader.h"
#include "tests/keyboard/files/key_map_test_support.h"

namespace {

KeyMap& FreshMap() {
    static KeyMap map;
    memset(&map, 0, sizeof map);
    return map;
}

int Parse(KeyMap* map, const std::u16string& text) { return ParseKeyMapText(map, text.data(), text.size()); }

std::vector<WORD> Chars(const KeyDefinition& key) {
    std::vector<WORD> chars(key.chars, key.chars + kKeyChars);
    while (!chars.empty() && !chars.back()) chars.pop_back();
    return chars;
}

struct LineCase {
    const char* name;
    std::u16string text;
    int key;
    INT code;
    INT shiftedCode;
    std::vector<WORD> chars;
};

TEST(KeyMapParser, ReadsEachKindOfLine) {
    const LineCase cases[] = {
        {"virtual keys in hexadecimal", u"14 10008 1002E\n", 14, 0x10008, 0x1002E, {}},
        {"a character and its shifted one", u"35 a A\n", 35, 'a', 'A', {'a', 'A'}},
        {"one code serves both states", u"35 a\n", 35, 'a', 'a', {'a', 'a'}},
        {"one character is itself", u"20 5 %\n", 20, '5', '%', {'5', '%'}},
        {"two characters are a number", u"20 05 25\n", 20, 5, 0x25, {5, 0x25}},
        {"an 0x prefix and either case", u"20 0x5 0X2f\r\n", 20, 5, 0x2F, {5, 0x2F}},
        {"one character ending the text is hexadecimal", u"35 a", 35, 0xA, 0xA, {0xA, 0xA}},
        {"the rest of the key number is ignored", u"35x\ta\tA\n", 35, 'a', 'A', {'a', 'A'}},
        {"a code is the hexadecimal number it starts with", u"20 61; 0x41,\n", 20, 0x61, 0x41, {0x61, 0x41}},
        {"so is an alternative", u"29 a A e1;c1 c1)\n", 29, 'a', 'A', {'a', 'A', 0xE1, 0xC1}},
        {"an 0x without digits is the number 0", u"20 0xg 41\n", 20, 0, 0x41, {0, 0x41}},
        {"alternatives follow the codes", u"29 a A \u00e1 \u00c1 00 \u00c0\n", 29, 'a', 'A',
         {'a', 'A', 0xE1, 0xC1, 0, 0xC0}},
        {"the variant key's blank is an escape", u"100 10104 \\0020x\n", 100, 0x10104, 0x10102, {' ', 'x'}},
        {"the variant key drops blanks and has no shifted code", u"100 10104 10102 a b\n", 100, 0x10104, 0x10102,
         {'1', '0', '1', '0', '2', 'a', 'b'}},
        {"an accent key with both codes", u"13 20001 20002 \u00b4 \u00a8\n", 13, 0x20001, 0x20002, {0xB4, 0, 0xA8}},
        {"an accent key takes its first label as shifted code", u"13 20001 \u00b4 \u00a8\n", 13, 0x20001, 0xB4,
         {0xA8}},
        {"an accent key keeps one zero for a run of blanks", u"13 20001 20002 x \t  y\n", 13, 0x20001, 0x20002,
         {'x', 0, 'y'}},
        {"an escape takes any four characters", u"13 20001 20002 \\00e9\\zzzz\n", 13, 0x20001, 0x20002,
         {0xE9, 0xEEEA}},
        {"special keys have no characters", u"57 10102\n", 57, 0x10102, 0x10102, {}},
        {"a character with a special shifted code is special", u"57 20 10102\n", 57, 0x20, 0x10102, {}},
        {"a sign is kept as the scanner keeps it", u"+9 -1 a\n", 9, -1, 'a', {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyMap& map = FreshMap();
        ASSERT_EQ(Parse(&map, c.text), 1);
        EXPECT_EQ(map.keys[c.key].code, c.code);
        EXPECT_EQ(map.keys[c.key].shiftedCode, c.shiftedCode);
        EXPECT_EQ(Chars(map.keys[c.key]), c.chars);
    }
}

TEST(KeyMapParser, KeepsTheLengthLimitsOfEachKind) {
    KeyMap& map = FreshMap();
    std::u16string line = u"30 a A";
    for (int i = 0; i < 24; ++i) line += u" " + std::u16string(1, static_cast<char16_t>(u'b' + i));
    std::u16string label = u"13 20001 20002 ";
    for (int i = 0; i < 30; ++i) label += static_cast<char16_t>(u'A' + i);
    ASSERT_EQ(Parse(&map, line + u"\n" + label + u"\n31 c\n"), 1);
    EXPECT_EQ(map.keys[30].chars[23], u'b' + 21);  // the 22nd further token is the last one kept
    EXPECT_EQ(Chars(map.keys[13]).size(), 23u);
    EXPECT_EQ(map.keys[13].chars[23], 0);
    EXPECT_EQ(map.keys[31].code, 'c');
}

TEST(KeyMapParser, AnInvalidEntryFailsAndKeepsTheKeysBeforeIt) {
    struct FailCase {
        const char* name;
        std::u16string text;
        bool last = false;  // must end the text to fail
    };
    const FailCase cases[] = {
        {"key number 0", u"0 b B\n"},
        {"key number 128", u"128 b B\n"},
        {"a negative key number", u"-3 b B\n"},
        {"no key number", u"x b B\n"},
        {"a code that does not start with a hexadecimal digit", u"3 xb\n"},
        {"a code of a sign alone", u"3 -;\n"},
        {"a one-character code ending the text that is not hexadecimal", u"3 g", true},
        {"a shifted code that does not start with a hexadecimal digit", u"3 b g12\n"},
        {"a code beyond 32 bits", u"3 100000000;\n"},
        {"an alternative beyond a character", u"3 b B 10000\n"},
        {"more after a special key's codes", u"3 10008 1002E x\n"},
        {"a line ending after the key number", u"3\n4 b\n"},
        {"an escape cut short by the end of the text", u"3 20001 20002 \\00e", true},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyMap& map = FreshMap();
        EXPECT_EQ(Parse(&map, u"2 a A\n" + c.text + (c.last ? u"" : u"\n5 c C\n")), 0);
        EXPECT_EQ(map.keys[2].code, 'a');
        EXPECT_EQ(map.keys[2].shiftedCode, 'A');
        EXPECT_EQ(map.keys[5].code, 0);
    }
}

TEST(KeyMapParser, BlankLinesAndTheEndOfTheText) {
    KeyMap& map = FreshMap();
    EXPECT_EQ(Parse(&map, u""), 1);
    EXPECT_EQ(Parse(&map, u"\r\n\r\n  \t\n2 a\r\n\r\n\t3 b\r\n   \r\n"), 1);
    EXPECT_EQ(map.keys[2].code, 'a');
    EXPECT_EQ(map.keys[3].code, 'b');
    // A key number alone at the very end is no entry.
    EXPECT_EQ(Parse(&map, u"4 c\n12"), 1);
    EXPECT_EQ(map.keys[12].code, 0);
    // A zero character ends the text.
    EXPECT_EQ(Parse(&map, std::u16string(u"6 d\n", 4) + u'\0' + u"7 garbage"), 1);
    EXPECT_EQ(map.keys[6].code, 'd');
    EXPECT_EQ(map.keys[7].code, 0);
    // A key given twice is what its last line says.
    EXPECT_EQ(Parse(&map, u"8 a A \u00e1 \u00c1\n8 b\n"), 1);
    EXPECT_EQ(Chars(map.keys[8]), (std::vector<WORD>{'b', 'b'}));
}

TEST(KeyMapParser, Utf16WithBomAndEightBitTextGiveTheSameMap) {
    // "\xE9" is é in code page 1252.
    const std::string eightBit = "2 1 !\r\n18 e E \xE9 \xC9\r\n13 20001 20002 \xB4 `\r\n100 10104 \xE0\xC0\r\n";
    const std::u16string wide = u"2 1 !\r\n18 e E \u00e9 \u00c9\r\n13 20001 20002 \u00b4 `\r\n100 10104 \u00e0\u00c0\r\n";
    static KeyMap fromEightBit, fromUtf16;
    SetDefaultKeyCodes(&fromEightBit, TRUE);
    SetDefaultKeyCodes(&fromUtf16, TRUE);
    const std::string utf16 = key_map_testing::Utf16WithBom(wide);
    ASSERT_EQ(ParseKeyMapBytes(&fromEightBit, reinterpret_cast<const BYTE*>(eightBit.data()), eightBit.size()), 1);
    ASSERT_EQ(ParseKeyMapBytes(&fromUtf16, reinterpret_cast<const BYTE*>(utf16.data()), utf16.size()), 1);
    EXPECT_EQ(memcmp(&fromEightBit, &fromUtf16, sizeof(KeyMap)), 0);
    EXPECT_EQ(fromUtf16.keys[18].chars[2], 0xE9);
}

TEST(KeyMapParser, DecodesTheTwoEncodings) {
    size_t length = 99;
    const BYTE empty[1] = {0};
    EXPECT_EQ(DecodeKeyMapBytes(empty, 0, &length), nullptr);  // an empty 8-bit file
    const BYTE bomOnly[] = {0xFF, 0xFE};
    WCHAR* text = DecodeKeyMapBytes(bomOnly, 2, &length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(length, 0u);
    free(text);
    // The text ends at the last complete code unit.
    const BYTE odd[] = {0xFF, 0xFE, '2', 0, ' ', 0, 'a', 0, 'x'};
    text = DecodeKeyMapBytes(odd, sizeof odd, &length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, length), u"2 a");
    free(text);
    // A lone FF is 8-bit text.
    const BYTE ff[] = {'2', ' ', 0xFF};
    text = DecodeKeyMapBytes(ff, sizeof ff, &length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text, length), u"2 \u00ff");
    free(text);
}

}  // namespace
