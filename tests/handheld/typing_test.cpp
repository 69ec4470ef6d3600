// The type and key commands: a sentence with capitals, accents and digits
// typed through the keyboard's own keys on every shipped skin, both text
// modes, both screen sizes, turned and not, and each of our languages (the
// second one reached with the keyboard's language switch).
#include <gtest/gtest.h>

#include <fstream>

#include "handheld_program.h"

namespace {

namespace fs = std::filesystem;
using handheld_testing::RunHandheld;

// Every parameter of the typing test asks for the same name, "type", so emptying the folder here
// is what gives each one a device without the settings of the one before.
fs::path Scratch(const std::string& name) {
    auto p = fs::temp_directory_path() / ("zkbd-typing-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// One row of the test table. The text may only use characters that the primary and secondary
// languages can type between them, in the given skin and text mode.
struct Typing {
    const char* skin;
    const char* profile;
    int textMode;
    bool turned;
    const char* primary;
    const char* secondary;
    const char* text;
};

// US has no accents: its sentence takes them from the second language.
constexpr const char* kUsGreek = "Hello World 42, Καλημέρα ί";
// Letters such as ß and û come from different languages, so the sentence serves with either DE or
// FR as the primary one.
constexpr const char* kGermanFrench = "Grüße aus Köln, 12 Äpfel. Crème brûlée";
// Languages made from the XKB layouts: their accent keys, AltGr and Cyrillic.
constexpr const char* kSpanish = "¿Qué tal? Mañana, 5 años €";
constexpr const char* kPolish = "Zażółć gęślą jaźń 7 @";
constexpr const char* kCzech = "Příliš žluťoučký kůň 9";
// The Latin "Ok" at the end needs the second language, US in its row.
constexpr const char* kRussian = "Привет, мир! Ёлка 3 Ok";

// A selection of combinations, not every one. The text is not part of the generated test name, so
// two rows that differ only in their text would clash.
const Typing kSetups[] = {
    {"iSkin", "240x320", 0, false, "US", "GR", kUsGreek},     {"iSkin", "240x320", 1, false, "DE", "FR", kGermanFrench},
    {"iSkin", "480x640", 0, true, "DE", "FR", kGermanFrench}, {"iSkin", "480x640", 1, false, "US", "GR", kUsGreek},
    {"iSkin", "240x320", 1, true, "FR", "DE", kGermanFrench}, {"Classic", "240x320", 0, false, "DE", "FR", kGermanFrench},
    {"Classic", "240x320", 1, true, "US", "GR", kUsGreek},    {"Classic", "480x640", 0, false, "GR", "US", kUsGreek},
    {"Classic", "480x640", 1, false, "FR", "DE", kGermanFrench},
    {"iSkin", "240x320", 0, false, "ES", "US", kSpanish},     {"Classic", "240x320", 0, false, "PL", "US", kPolish},
    {"iSkin", "480x640", 1, false, "CZ", "US", kCzech},       {"iSkin", "240x320", 0, true, "RU", "US", kRussian},
};

class TypeCommand : public ::testing::TestWithParam<Typing> {};

TEST_P(TypeCommand, TypesTheSentenceThroughTheKeyboardsOwnKeys) {
    const Typing& s = GetParam();
    const auto folder = Scratch("type");
    const auto script = folder / "type.script";
    // The settings and the turn come before any typing. The doubled backslashes leave \t and \n as
    // two characters each in the script, for the command to read. The check expects the sentence,
    // \n from key Return, then x, a tab and y.
    std::ofstream(script) << "set Skin " << s.skin << "\nset TextMode " << s.textMode << "\nset PriLanguage "
                          << s.primary << "\nset SecLanguage " << s.secondary << "\n"
                          << (s.turned ? "rotate\n" : "") << "type " << s.text << "\nkey Return\ntype x\\ty\n"
                          << "type-check " << s.text << "\\nx\\ty\nshot typed.png\n";
    const auto run = RunHandheld(folder, {"--headless", "--profile", s.profile, "--device", (folder / "device").string(),
                                          "--script", script.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
    fs::remove_all(folder);
}

// GoogleTest needs unique names made of letters, digits and underscores. The turned 480x640 row
// with mode 0, DE and FR becomes iSkin_480x640_Default_Turned_DEFR.
INSTANTIATE_TEST_SUITE_P(Handheld, TypeCommand, ::testing::ValuesIn(kSetups), [](const auto& test) {
    const Typing& s = test.param;
    return std::string(s.skin) + "_" + std::string(s.profile).replace(3, 1, "x") + (s.textMode ? "_Large" : "_Default") +
           (s.turned ? "_Turned_" : "_") + s.primary + s.secondary;
});

TEST(TypeCommand, WhatCannotBeTypedIsNamed) {
    const auto folder = Scratch("errors");
    const auto script = folder / "bad.script";
    struct Case {
        const char* lines;
        const char* words;
    } cases[] = {
        {"type ab中\n", ":1: \"中\" cannot be typed on this keyboard (skin iSkin, Default mode, language US; looked on "
                       "every page it switches to)"},
        {"key Enter\n", ":1: unknown key \"Enter\" (Shift, Caps, Ctrl, Return,"},
        {"set NumMode 2\nkey 123\nkey Shift\n", ":3: the keyboard shows no Shift key now (skin iSkin, Calc mode"},
        {"hide\ntype a\n", ":2: the input panel is not shown (\"show\" first)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // Opening the stream truncates the file, so each run sees only its own case's lines.
        std::ofstream(script) << c.lines;
        const auto run = RunHandheld(folder, {"--headless", "--fresh", "--device", (folder / "device").string(),
                                              "--script", script.string()});
        EXPECT_EQ(run.status, 2);
        // Path and words are searched as one string, so the message must read like bad.script:2:
        // with nothing in between.
        EXPECT_NE(run.err.find(script.string() + c.words), std::string::npos) << run.err;
    }
    fs::remove_all(folder);
}

}  // namespace
