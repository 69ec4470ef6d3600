// zkbd-tool keymap from-xkb, run as a program on the XKB data of the host.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_tool.h"
#include "tests/support/temp_device.h"

namespace {

using testing_support::ReadHostFile;
using testing_support::RunTool;
using testing_support::TempDevice;
using testing_support::ToolRun;

// The map's text (UTF-16 after the byte order mark, else 8-bit) as UTF-8
// lines without their CR.
std::string MapText(const std::string& bytes) {
    std::u16string wide;
    if (bytes.rfind("\xFF\xFE", 0) == 0) {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8);
    } else {
        for (char c : bytes) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    }
    std::string out;
    for (char16_t c : wide) {
        if (c == u'\r') continue;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

struct Made {
    ToolRun run;
    std::string bytes;
    std::string text;
};

Made Make(const std::string& layout) {
    TempDevice scratch;
    const std::string out = (scratch.root() / "made.map").string();
    Made made;
    made.run = RunTool({"keymap", "from-xkb", layout, "--out", out});
    made.bytes = ReadHostFile(out);
    made.text = MapText(made.bytes);
    return made;
}

TEST(KeyMapFromXkb, GermanKeysDeadKeysAndAltGr) {
    Made de = Make("de");
    ASSERT_EQ(de.run.status, 0) << de.run.err;
    // Z and Y change places; the dead acute and grave share a key, the
    // circumflex has one with the degree sign shifted.
    EXPECT_NE(de.text.find("\n21 z Z "), std::string::npos) << de.text;
    EXPECT_NE(de.text.find("\n42 y Y "), std::string::npos);
    EXPECT_NE(de.text.find("\n13 20001 20002 ´ `\n"), std::string::npos);
    EXPECT_NE(de.text.find("\n55 20003 ° ^ °\n"), std::string::npos);
    // The e key: acute, grave and circumflex layers, then AltGr's euro.
    EXPECT_NE(de.text.find("\n18 e E é É è È ê Ê € € "), std::string::npos);
    // AltGr is the shifted Ctrl key; q types @ under it.
    EXPECT_NE(de.text.find("\n52 10011 20004 Ctrl AGr\n"), std::string::npos);
    EXPECT_NE(de.text.find("\n16 q Q 00 00 00 00 00 00 @ Ω\n"), std::string::npos);
    // After a dead key the space bar types the accent itself.
    EXPECT_NE(de.text.find("\n57 20 20 ' ' ` ` ^ ^\n"), std::string::npos);
    // The ISO key beside Shift is not on the US map: its < and > become
    // variants, its | goes under AltGr where the US layout has it.
    EXPECT_NE(de.run.err.find("warning: key LSGT is not on the US map; its characters go elsewhere where they can: < > |\n"),
              std::string::npos)
        << de.run.err;
    EXPECT_NE(de.text.find("\n56 # ' 00 00 00 00 00 00 ’ |\n"), std::string::npos);
    // What a key has beyond four levels is named.
    EXPECT_NE(de.run.err.find("warning: key 12 (AE11) has more than four levels; left out: U1E9E\n"),
              std::string::npos);
    // Letters the large keyboard has no key for: variants of their letter.
    EXPECT_NE(de.text.find("\n29 a A á Á à À â Â æ Æ ä Ä "), std::string::npos);
    EXPECT_NE(de.text.find("\n100 10104 àÀ âÂ æÆ äÄ "), std::string::npos);
    EXPECT_EQ(de.bytes.rfind("\xFF\xFE", 0), 0u) << "ŧ and ſ need UTF-16";
}

// Each warning says which key of the layout it is about.
TEST(KeyMapFromXkb, EveryWarningNamesAKey) {
    for (const char* layout : {"de", "cz", "ru", "gr", "fr(oss)"}) {
        Made made = Make(layout);
        ASSERT_EQ(made.run.status, 0) << made.run.err;
        const std::string prefix = std::string("zkbd-tool: keymap from-xkb: ") + layout + ": warning: key ";
        size_t lines = 0;
        for (size_t at = 0; at < made.run.err.size(); ++lines) {
            const size_t end = made.run.err.find('\n', at);
            const std::string line = made.run.err.substr(at, end - at);
            EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
            at = end == std::string::npos ? made.run.err.size() : end + 1;
        }
        EXPECT_GT(lines, 0u) << layout << ": every one of these has something the map cannot hold";
    }
    // A dead key under AltGr whose letters find no place says so on its key.
    Made de = Make("de");
    EXPECT_NE(de.run.err.find("warning: key 13 (AE12) level 4 (AltGr Shift): dead_ogonek has no accent key; its letters "
                              "are left out\n"),
              std::string::npos)
        << de.run.err;
}

TEST(KeyMapFromXkb, SameBytesOnEveryRun) {
    Made first = Make("cz"), second = Make("cz");
    ASSERT_EQ(first.run.status, 0) << first.run.err;
    EXPECT_EQ(first.bytes, second.bytes);
    EXPECT_EQ(first.run.err, second.run.err);
}

TEST(KeyMapFromXkb, UsMapIsEightBitAndOnlyGainsTheEuroSign) {
    Made us = Make("us");
    ASSERT_EQ(us.run.status, 0) << us.run.err;
    EXPECT_NE(us.bytes.rfind("\xFF\xFE", 0), 0u);
    EXPECT_EQ(us.text.rfind("2 1 !\n3 2 @\n", 0), 0u) << us.text;
    EXPECT_NE(us.bytes.find("\r\n18 e E \x80 00\r\n"), std::string::npos) << us.text;  // € in code page 1252
    EXPECT_EQ(us.text.find("\n100 "), std::string::npos) << "no variants";
    EXPECT_NE(us.text.find("\n56 \\ |\n57 20 20\n"), std::string::npos);
    // Every key where the hand-made US map had it, as it had it.
    const std::string handmade = MapText(ReadHostFile(ZKBD_SOURCE_DIR "/tests/fixtures/keymaps/handmade_us.map"));
    ASSERT_FALSE(handmade.empty());
    for (size_t at = 0; at < handmade.size();) {
        const size_t end = handmade.find('\n', at);
        const std::string line = handmade.substr(at, end - at);
        at = end == std::string::npos ? handmade.size() : end + 1;
        if (line.empty() || line.rfind("18 ", 0) == 0) continue;  // the e key gains the euro sign
        EXPECT_NE(("\n" + us.text).find("\n" + line + "\n"), std::string::npos) << line;
    }
}

TEST(KeyMapFromXkb, CyrillicLettersOfMissingKeysInALayerOnTheVariantKey) {
    Made ru = Make("ru");
    ASSERT_EQ(ru.run.status, 0) << ru.run.err;
    // х ъ э ё sit on keys the large keyboard lacks: layer 2, selected by the
    // variant key's place (shifted: the language switch as always).
    EXPECT_NE(ru.text.find("\n100 20002 10102 хъ хъ\n"), std::string::npos) << ru.text;
    EXPECT_NE(ru.text.find("\n20 е Е t T ё Ё\n"), std::string::npos);
    EXPECT_NE(ru.text.find("\n24 щ Щ o O х Х\n"), std::string::npos);
    EXPECT_NE(ru.text.find("\n38 ж Ж 00 00 э Э\n"), std::string::npos);
    // ASCII the layout lacks comes under AltGr where the US layout has it,
    // the Latin letters too; the euro sign then finds the 5.
    EXPECT_NE(ru.text.find("\n3 2 \" 00 @\n"), std::string::npos);
    EXPECT_NE(ru.text.find("\n16 й Й q Q\n"), std::string::npos);
    EXPECT_NE(ru.text.find("\n18 у У e E\n"), std::string::npos);
    EXPECT_NE(ru.text.find("\n6 5 % € 00\n"), std::string::npos);
    // A level that AltGr does not reach in this layout is named.
    EXPECT_NE(ru.run.err.find("key 9 (AE08) has more than four levels; left out: U20BD"), std::string::npos)
        << ru.run.err;
}

TEST(KeyMapFromXkb, BadUse) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"keymap", "from-xkb", "de"}, "zkbd-tool: keymap from-xkb: --out FILE missing\n"},
        {{"keymap", "from-xkb", "--out", "x.map"}, "zkbd-tool: keymap from-xkb: LAYOUT missing\n"},
        {{"keymap", "from-xkb", "zz", "--out", "/tmp/x.map"}, "zkbd-tool: keymap from-xkb: zz: the XKB data has no layout zz\n"},
        {{"keymap", "from-xkb", "de(nosuch)", "--out", "/tmp/x.map"},
         "zkbd-tool: keymap from-xkb: de(nosuch): the XKB data has no layout de(nosuch)\n"},
        {{"keymap", "from-xkb", "de,fr", "--out", "/tmp/x.map"}, "zkbd-tool: keymap from-xkb: de,fr: one layout only\n"},
        {{"keymap", "from-xkb", "de", "--out", "/tmp/x.map", "--compose", "/no/such"},
         "zkbd-tool: keymap from-xkb: de: cannot read the compose table /no/such\n"},
        {{"keymap", "from-xkb", "de", "--out", "/no/such/dir/x.map"},
         "zkbd-tool: keymap from-xkb: /no/such/dir/x.map: cannot write the file\n"},
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.status, 1) << c.err;
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    }
}

}  // namespace
