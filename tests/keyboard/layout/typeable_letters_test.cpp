// Every letter of each language we ship can be typed in both text modes of
// each skin we ship: on a key the mode's image carries, shifted, through an
// accent key of that mode or through the variant key. The keys come from the
// installed skins as the keyboard lays them out (key rectangles from the map
// panel), the meanings from the installed key maps; the alphabets are ours.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "keyboard/keys/key_character.h"
#include "keyboard/layout/modifiers.h"
#include "keyboard/files/key_map_loader.h"
#include "keyboard/layout/mode_switch.h"
#include "keyboard/files/skin_files.h"
#include "keyboard/render/painting.h"
#include "platform/base/utf.h"
#include "tests/keyboard/layout/mode_switch_fixture.h"

namespace {

using mode_switch_testing::ModeSwitchDevice;
using namespace std::string_literals;

// A letter and its capital (0: it has none).
struct Letter {
    char16_t lower;
    char16_t upper;
};

std::vector<Letter> Latin(std::u16string extraLower, std::u16string extraUpper) {
    std::vector<Letter> letters;
    for (char16_t c = u'a'; c <= u'z'; ++c) letters.push_back({c, static_cast<char16_t>(c - 0x20)});
    for (size_t i = 0; i < extraLower.size(); ++i) letters.push_back({extraLower[i], extraUpper[i]});
    return letters;
}

std::vector<Letter> Greek() {
    std::vector<Letter> letters;
    for (char16_t c = u'α'; c <= u'ω'; ++c)
        if (c != u'ς') letters.push_back({c, static_cast<char16_t>(c - 0x20)});
    const std::u16string lower = u"ςάέήίόύώϊϋΐΰ";
    const std::u16string upper = u"\0ΆΈΉΊΌΎΏΪΫ\0\0"s;
    for (size_t i = 0; i < lower.size(); ++i) letters.push_back({lower[i], upper[i]});
    return letters;
}

// A script's letters from a lower-case and an upper-case string of equal
// length (a zero: no capital).
std::vector<Letter> Letters(std::u16string lower, std::u16string upper) {
    std::vector<Letter> letters;
    for (size_t i = 0; i < lower.size(); ++i) letters.push_back({lower[i], upper[i]});
    return letters;
}

std::vector<Letter> Turkish() {
    // No q, w or x; the dotless ı has the capital I, the dotted i the İ.
    return Letters(u"abcçdefgğhıijklmnoöprsştuüvyz", u"ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ");
}

// Each language's standard alphabet.
const std::map<std::u16string, std::vector<Letter>>& Alphabets() {
    static const std::map<std::u16string, std::vector<Letter>> alphabets = {
        {u"US", Latin(u"", u"")},
        {u"GB", Latin(u"", u"")},
        {u"DE", Latin(u"äöüß", u"ÄÖÜ\0"s)},
        {u"FR", Latin(u"àâæçéèêëîïôœùûüÿ", u"ÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸ")},
        {u"GR", Greek()},
        {u"ES", Latin(u"ñáéíóúü", u"ÑÁÉÍÓÚÜ")},
        {u"IT", Latin(u"àèéìòù", u"ÀÈÉÌÒÙ")},
        {u"PT", Latin(u"áâãàçéêíóôõú", u"ÁÂÃÀÇÉÊÍÓÔÕÚ")},
        {u"NL", Latin(u"éëïóöü", u"ÉËÏÓÖÜ")},
        {u"SE", Latin(u"åäö", u"ÅÄÖ")},
        {u"FI", Latin(u"åäö", u"ÅÄÖ")},
        {u"DK", Latin(u"æøå", u"ÆØÅ")},
        {u"NO", Latin(u"æøå", u"ÆØÅ")},
        {u"PL", Latin(u"ąćęłńóśźż", u"ĄĆĘŁŃÓŚŹŻ")},
        {u"CZ", Latin(u"áčďéěíňóřšťúůýž", u"ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ")},
        {u"SK", Latin(u"áäčďéíĺľňóôŕšťúýž", u"ÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ")},
        {u"HU", Latin(u"áéíóöőúüű", u"ÁÉÍÓÖŐÚÜŰ")},
        {u"TR", Turkish()},
        {u"RU", Letters(u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ")},
        {u"UA", Letters(u"абвгґдеєжзиіїйклмнопрстуфхцчшщьюя", u"АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯ")},
    };
    return alphabets;
}

bool IsAccentCode(INT code) { return code > kCodeAccent && code <= kCodeLastAccent; }

// The character key k types in a state of the keyboard: the keyboard's own
// answer, as its key actions and labels ask for it.
WORD CharacterOf(KeyboardWindow& kw, int k, int shifted, int accentLayer, int variantIndex) {
    kw.pen.shiftOn = shifted;
    kw.pen.capsOn = FALSE;
    kw.pen.ctrlOn = FALSE;
    kw.pen.accentLayer = accentLayer;
    kw.pen.variantIndex = variantIndex;
    const WORD c = GetKeyCharacter(&kw, k, FALSE);
    ReleaseModifiers(&kw, FALSE);
    return c;
}

// Everything the current mode types: every state it can reach, every key
// it carries.
std::set<WORD> Typeable(KeyboardWindow& kw) {
    std::vector<int> keys;
    for (int k = 1; k < kKeyCount; ++k)
        if (kw.layout.keyMap.keys[k].rect.right > 0) keys.push_back(k);
    bool canShift = false;
    for (int k : keys)
        for (INT code : {kw.layout.keyMap.keys[k].code, kw.layout.keyMap.keys[k].shiftedCode})
            if (code == kCodeVirtualKey + 0x10 || code == kCodeVirtualKey + 0x14) canShift = true;
    std::set<int> accentLayers = {0};
    bool variantKey = false;
    for (int k : keys) {
        const KeyDefinition& key = kw.layout.keyMap.keys[k];
        if (IsAccentCode(key.code)) accentLayers.insert(key.code - kCodeAccent);
        if (canShift && IsAccentCode(key.shiftedCode)) accentLayers.insert(key.shiftedCode - kCodeAccent);
        if (key.code == kCodeVariant) variantKey = true;
    }
    const int variantLayers = variantKey && kw.layout.variantTable ? kw.layout.variantCount : 0;
    std::set<WORD> typed;
    for (int shifted = 0; shifted <= (canShift ? 1 : 0); ++shifted) {
        for (int k : keys) {
            const KeyDefinition& key = kw.layout.keyMap.keys[k];
            if ((shifted ? key.shiftedCode : key.code) > 0xFFFF) continue;
            for (int layer : accentLayers) typed.insert(CharacterOf(kw, k, shifted, layer, 0));
            for (int v = 1; v <= variantLayers; ++v) typed.insert(CharacterOf(kw, k, shifted, 0, v));
        }
    }
    return typed;
}

std::string Hex(char16_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

class TypeableLetters : public ::testing::TestWithParam<const char*> {};

TEST_P(TypeableLetters, EveryLetterOfEveryLanguageInBothTextModes) {
    ModeSwitchDevice device(GetParam());
    ASSERT_TRUE(ModeSwitchDevice::AddBuiltSkins()) << "the build has no skins";
    ListSkins(nullptr);  // the VGA skins take over where the screen asks for it
    std::set<std::u16string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(ModeSwitchDevice::Host("Zantro/Languages")))
        if (entry.path().extension() == ".map" && entry.path().stem() != "Numeric")
            shipped.insert(platform::FromUtf8(entry.path().stem().string()));
    std::set<std::u16string> tested;
    for (const auto& [language, letters] : Alphabets()) tested.insert(language);
    EXPECT_EQ(shipped, tested) << "a shipped language has no alphabet here";

    for (const char16_t* skin : {u"iSkin", u"Classic"}) {
        for (const auto& [language, letters] : Alphabets()) {
            KeyboardWindow& kw = device.State(skin, language.c_str());
            for (int mode : {0, 1}) {
                SCOPED_TRACE(platform::ToUtf8(skin) + " " + platform::ToUtf8(language) + " mode " +
                             std::to_string(mode));
                // Both text modes share one image slot: the settings choose one.
                ReleaseModeImages(&kw, nullptr);
                kw.settings.textMode = mode;
                ASSERT_EQ(SetMode(&kw, mode), TRUE);
                const std::set<WORD> typed = Typeable(kw);
                for (const Letter& letter : letters) {
                    EXPECT_TRUE(typed.count(letter.lower)) << Hex(letter.lower) << " cannot be typed";
                    if (letter.upper) {
                        EXPECT_TRUE(typed.count(letter.upper)) << Hex(letter.upper) << " cannot be typed";
                    }
                }
                if (mode != 0) continue;
                // The full keyboard also types every printable ASCII character
                // and the euro sign.
                for (char16_t c = 0x20; c < 0x7F; ++c)
                    EXPECT_TRUE(typed.count(c)) << "'" << static_cast<char>(c) << "' cannot be typed";
                EXPECT_TRUE(typed.count(u'€')) << "the euro sign cannot be typed";
            }
        }
    }
}

// The maps made from the layouts type everything the hand-made German,
// French and Greek maps typed, in the same mode of the same skin.
TEST_P(TypeableLetters, MadeMapsKeepEveryCharacterOfTheHandMadeOnes) {
    ModeSwitchDevice device(GetParam());
    ASSERT_TRUE(ModeSwitchDevice::AddBuiltSkins()) << "the build has no skins";
    ListSkins(nullptr);
    // Each with a letter that only it types, so that a fallback to US shows.
    const std::pair<const char*, char16_t> languages[] = {{"DE", u'ä'}, {"FR", u'é'}, {"GR", u'α'}};
    for (const auto& [language, own] : languages) {
        std::string fixture = std::string("handmade_") + language + ".map";
        for (char& c : fixture) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::filesystem::copy_file(ZKBD_SOURCE_DIR "/tests/fixtures/keymaps/" + fixture,
                                   ModeSwitchDevice::Host("Zantro/Languages/OLD.map"),
                                   std::filesystem::copy_options::overwrite_existing);
        for (const char16_t* skin : {u"iSkin", u"Classic"}) {
            for (int mode : {0, 1}) {
                SCOPED_TRACE(platform::ToUtf8(skin) + " " + language + " mode " + std::to_string(mode));
                std::set<WORD> typed[2];
                for (int made = 0; made < 2; ++made) {
                    KeyboardWindow& kw = device.State(skin, made ? platform::FromUtf8(language).c_str() : u"OLD");
                    ReleaseModeImages(&kw, nullptr);
                    kw.settings.textMode = mode;
                    ASSERT_EQ(SetMode(&kw, mode), TRUE);
                    typed[made] = Typeable(kw);
                }
                ASSERT_TRUE(typed[0].count(own)) << "the hand-made map did not load";
                for (WORD c : typed[0]) {
                    if (!c) continue;
                    EXPECT_TRUE(typed[1].count(c)) << Hex(c) << " was typed by the hand-made map";
                }
            }
        }
    }
}

// The portrait and landscape images, and the high-resolution skin on a
// large screen.
INSTANTIATE_TEST_SUITE_P(Screens, TypeableLetters, ::testing::Values("240x320", "320x240", "480x640"));

}  // namespace
