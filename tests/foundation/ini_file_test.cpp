/*
 * Fixes the grammar and the look-up rules of an INI reader by parsing short texts and asking for
 * the results. Parsing fills two arrays, sections and entries, and each entry points to the name
 * of its section, or to null above the first header. GetString, GetInt and NextInSection search
 * these entries, with section names given in their brackets. Tests that use indexes rely on
 * entries standing in file order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ini_file.h"

namespace {

// Parses a copy, as a caller that frees its buffer right after would.
void ParseText(IniFile& ini, std::string text) {
    // The buffer is overwritten after parsing, so a reader that kept pointers into it would return
    // "#" characters.
    ini.Parse(text.data());
    text.assign(text.size(), '#');
}

// Makes a null value comparable as text; building a std::string from a null pointer is undefined.
std::string Value(const IniFile& ini, const char* section, const char* key) {
    const char* value = ini.GetString(section, key);
    return value ? value : "(null)";
}

}  // namespace

// After "\r\n" the line feed opens the next line and is trimmed away, so normal files still work.
// The four entries are one, two, lf and last.
TEST(IniFile, OnlyCarriageReturnEndsALine) {
    IniFile ini;
    ParseText(ini, "[A]\r\none=1\rtwo=2\r\nlf=x\ny=z\n;c\nw\r\nlast=end");
    EXPECT_EQ(Value(ini, "[A]", "one"), "1");
    EXPECT_EQ(Value(ini, "[A]", "two"), "2");
    // A bare line feed is part of the line: everything after the first equals
    // sign, up to the semicolon, is the value.
    EXPECT_EQ(Value(ini, "[A]", "lf"), "x\ny=z");
    EXPECT_EQ(Value(ini, "[A]", "y"), "(null)");
    EXPECT_EQ(Value(ini, "[A]", "last"), "end");
    EXPECT_EQ(ini.entries.count, 4);
}

TEST(IniFile, KeyLinesAreTrimmedAndCutAtSemicolons) {
    IniFile ini;
    ParseText(ini,
              "[General]\r\n"
              "  Name \t =  My Skin  ; the title\r\n"
              "Url=http://x;y\r\n"
              "Empty=\r\n"
              "Blank =   ;nothing\r\n"
              "Bare\r\n"
              "=orphan\r\n"
              "   ; whole-line comment\r\n"
              "\t\r\n");
    EXPECT_EQ(Value(ini, "[General]", "name"), "My Skin");
    EXPECT_EQ(Value(ini, "[GENERAL]", "URL"), "http://x");
    // Name, Url, Empty, Blank and Bare. A key without a value is kept as an entry, but its value
    // is null, so look-ups treat it as missing and GetInt returns the default.
    ASSERT_EQ(ini.entries.count, 5);
    for (const char* key : {"Empty", "Blank", "Bare"}) {
        EXPECT_EQ(ini.GetString("[General]", key), nullptr) << key;
        EXPECT_EQ(ini.GetInt("[General]", key, 42), 42) << key;
    }
    // The line with an empty key is dropped.
    for (int i = 0; i < ini.entries.count; ++i) EXPECT_STRNE(ini.entries.At<IniEntry>(i)->key, "");
}

TEST(IniFile, SectionHeaderEndsAtItsFirstClosingBracket) {
    IniFile ini;
    ParseText(ini, "[Font] extra ] text\r\nSize=9\r\n[Open\r\nKey=1\r\n[]\r\nE=2");
    ASSERT_EQ(ini.sections.count, 2);
    EXPECT_STREQ(*ini.sections.At<const char*>(0), "[Font]");
    EXPECT_STREQ(*ini.sections.At<const char*>(1), "[]");
    EXPECT_EQ(Value(ini, "[Font]", "Size"), "9");
    // Without a closing bracket the line is a key of the current section.
    EXPECT_EQ(Value(ini, "[Font]", "[Open"), "(null)");
    // The same pointer, not just equal text: an entry shares the name held in sections.
    EXPECT_EQ(ini.entries.At<IniEntry>(1)->section, *ini.sections.At<const char*>(0));
    EXPECT_STREQ(ini.entries.At<IniEntry>(1)->key, "[Open");
    EXPECT_EQ(Value(ini, "[Font]", "Key"), "1");
    EXPECT_EQ(Value(ini, "[]", "E"), "2");
}

TEST(IniFile, KeysBeforeTheFirstHeaderAreTheNullSection) {
    IniFile ini;
    ParseText(ini, "Count=2\r\n[General]\r\nCount=5\r\n");
    EXPECT_EQ(Value(ini, nullptr, "Count"), "2");
    EXPECT_EQ(ini.entries.At<IniEntry>(0)->section, nullptr);
    EXPECT_EQ(Value(ini, "[General]", "Count"), "5");
}

// In the second text the header lacks its bracket, so it becomes a key itself and HasMap stays in
// the null section. Only a look-up with null may find it.
TEST(IniFile, AMissingSectionHasNoKeys) {
    // Keys above a renamed or unterminated header belong to no section; a
    // look-up of a section that is not there must not find them.
    for (const char* text : {"HasMap=0\r\n[Genral]\r\nX=1\r\n", "[General\r\nHasMap=0\r\n"}) {
        IniFile ini;
        ParseText(ini, text);
        EXPECT_EQ(Value(ini, "[General]", "HasMap"), "(null)") << text;
        EXPECT_EQ(ini.GetInt("[General]", "HasMap", 1), 1) << text;
        int cursor = 0;
        EXPECT_EQ(ini.NextInSection("[General]", &cursor, nullptr, nullptr), 0) << text;
        // A walk that finds nothing leaves the cursor at the end.
        EXPECT_EQ(cursor, ini.entries.count);
        EXPECT_NE(Value(ini, nullptr, "HasMap"), "(null)") << text;
    }
}

// A value that is present but no number gives 0, not the default. "0X1F" is read as decimal and
// stops at the X. Decimal values stop at the limits of int, while 0xFFFFFFFF keeps its 32 bits and
// reads as -1.
TEST(IniFile, IntegersAreHexAfterLowerCaseZeroXElseDecimal) {
    struct Case {
        const char* value;
        int expected;
    };
    for (Case c : {Case{"0x1F", 31}, Case{"0X1F", 0}, Case{"0x", 0}, Case{"0xZ", 0}, Case{"-5", -5}, Case{"+7", 7},
                   Case{"12abc", 12}, Case{"abc", 0}, Case{"0xff00ff", 0xFF00FF}, Case{"0xFFFFFFFF", -1},
                   Case{"99999999999", 2147483647}, Case{"-99999999999", -2147483647 - 1}, Case{"007", 7}})
    {
        IniFile ini;
        ParseText(ini, std::string("v=") + c.value);
        EXPECT_EQ(ini.GetInt(nullptr, "v", 1234), c.expected) << c.value;
    }
    IniFile ini;
    EXPECT_EQ(ini.GetInt("[None]", "v", -3), -3);
}

// A repeated section gets an entry of its own in sections, but look-ups by name reach only the
// first, so C is not found. Within a section GetString takes the first A, while NextInSection
// returns both.
TEST(IniFile, FirstOfDuplicateSectionsAndKeysWins) {
    IniFile ini;
    ParseText(ini, "[Keys]\r\nA=1\r\nA=2\r\n[Other]\r\nB=0\r\n[keys]\r\nA=3\r\nC=4\r\n");
    ASSERT_EQ(ini.sections.count, 3);
    const char* first = *ini.sections.At<const char*>(0);
    const char* second = *ini.sections.At<const char*>(2);
    EXPECT_NE(first, second);
    // Entries are A, A, B, A, C; index 3 is the A under the second header.
    EXPECT_EQ(ini.entries.At<IniEntry>(3)->section, second);
    EXPECT_EQ(Value(ini, "[Keys]", "A"), "1");
    EXPECT_EQ(Value(ini, "[KEYS]", "C"), "(null)");

    std::vector<std::string> seen;
    int cursor = 0;
    const char* key = nullptr;
    const char* value = nullptr;
    while (ini.NextInSection("[Keys]", &cursor, &key, &value)) seen.push_back(std::string(key) + "=" + value);
    EXPECT_EQ(seen, (std::vector<std::string>{"A=1", "A=2"}));
    EXPECT_EQ(cursor, ini.entries.count);
}

// The entries are Top, k1, x and k2. The cursor is the index to go on from: 2 after k1 at index 1,
// and 4, the count, when nothing is left.
TEST(IniFile, NextInSectionWalksOneSectionInFileOrder) {
    IniFile ini;
    ParseText(ini, "Top=t\r\n[S]\r\nk1=v1\r\n[T]\r\nx=1\r\n");
    ParseText(ini, "k2\r\n");  // a second text adds to the first and starts before any header
    int cursor = 0;
    const char* key = nullptr;
    ASSERT_EQ(ini.NextInSection("[s]", &cursor, &key, nullptr), 1);
    EXPECT_STREQ(key, "k1");
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(ini.NextInSection("[S]", &cursor, &key, nullptr), 0);
    EXPECT_EQ(cursor, 4);

    cursor = 0;
    const char* value = "unchanged";
    // Either output may be null when the caller does not want it.
    ASSERT_EQ(ini.NextInSection(nullptr, &cursor, nullptr, &value), 1);
    EXPECT_STREQ(value, "t");
    ASSERT_EQ(ini.NextInSection(nullptr, &cursor, &key, &value), 1);
    EXPECT_STREQ(key, "k2");
    // A key without a value sets the output to null instead of leaving the earlier "t".
    EXPECT_EQ(value, nullptr);
    cursor = 0;
    std::vector<std::string> keys;
    while (ini.NextInSection("[T]", &cursor, &key, &value)) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"x"}));
}

// Only A to Z match their small letters: the bytes E7 and C7, ç and Ç in Latin-1, stay different.
// The literals are split because the "a" after \xE7 would be read as another hex digit.
TEST(IniFile, EightBitTextIsKeptAsIsAndComparedWithAsciiCaseOnly) {
    IniFile ini;
    ParseText(ini, "[Langues]\r\nFran\xE7" "ais=\xC9t\xE9\r\n");
    EXPECT_EQ(Value(ini, "[LANGUES]", "FRAN\xE7" "AIS"), "\xC9t\xE9");
    EXPECT_EQ(Value(ini, "[Langues]", "FRAN\xC7" "AIS"), "(null)");
}
