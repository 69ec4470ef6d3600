// The keymap the virtual keyboard hands over: every character on its own
// key with its keysym, checked by compiling the text again as a client does.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <set>

#include "desktop/wayland/keymap/keymap_text.h"

namespace desktop::wayland {
namespace {

struct Compiled {
    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context{xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                      xkb_context_unref};
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap{nullptr, xkb_keymap_unref};
    explicit Compiled(const std::string& text) {
        keymap.reset(xkb_keymap_new_from_string(context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                XKB_KEYMAP_COMPILE_NO_FLAGS));
    }
    // The text a key types alone, as a client's xkb_state gives it.
    std::string Utf8(std::uint32_t keycode) const {
        std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap.get()), xkb_state_unref);
        char buf[16] = {};
        xkb_state_key_get_utf8(state.get(), keycode, buf, sizeof buf);
        return buf;
    }
};

TEST(KeymapText, EveryCharacterTypesItselfOnAKeyOfItsOwn) {
    struct Case {
        std::u16string characters;
        std::vector<std::pair<char32_t, std::string>> expected;
    };
    const Case cases[] = {
        {u"Hello, World!", {{U'H', "H"}, {U'h', "h"}, {U',', ","}, {U'!', "!"}, {U' ', " "}}},
        {u"äöüÄÖÜß€", {{U'ä', "ä"}, {U'Ä', "Ä"}, {U'ß', "ß"}, {U'€', "€"}}},
        {u"Καλημέραςς", {{U'Κ', "Κ"}, {U'ς', "ς"}, {U'έ', "έ"}}},
        // A character outside the basic plane, as a surrogate pair.
        {u"\U0001F600", {{U'\U0001F600', "\xF0\x9F\x98\x80"}}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto plan = MakeKeymap(c.characters, &error);
        ASSERT_TRUE(plan) << error;
        Compiled compiled(plan->text);
        ASSERT_TRUE(compiled.keymap);
        std::set<std::uint32_t> keycodes;
        for (auto& [ch, utf8] : c.expected) {
            std::uint32_t k = plan->KeycodeOf(ch);
            ASSERT_NE(k, 0u) << static_cast<std::uint32_t>(ch);
            EXPECT_EQ(compiled.Utf8(k), utf8);
            keycodes.insert(k);
        }
        EXPECT_EQ(keycodes.size(), c.expected.size()) << "two characters share a key";
        // The virtual keys' letters and digits are always there.
        EXPECT_EQ(compiled.Utf8(plan->KeycodeOf(U'q')), "q");
        EXPECT_EQ(compiled.Utf8(plan->KeycodeOf(U'7')), "7");
    }
}

TEST(KeymapText, FixedKeysAndModifiers) {
    std::string error;
    auto plan = MakeKeymap(u"ab", &error);
    ASSERT_TRUE(plan) << error;
    Compiled compiled(plan->text);
    ASSERT_TRUE(compiled.keymap);
    const std::pair<FixedKey, xkb_keysym_t> keys[] = {
        {FixedKey::BackSpace, XKB_KEY_BackSpace}, {FixedKey::Tab, XKB_KEY_Tab},   {FixedKey::Return, XKB_KEY_Return},
        {FixedKey::Escape, XKB_KEY_Escape},       {FixedKey::Delete, XKB_KEY_Delete}, {FixedKey::Home, XKB_KEY_Home},
        {FixedKey::End, XKB_KEY_End},             {FixedKey::Left, XKB_KEY_Left}, {FixedKey::Up, XKB_KEY_Up},
        {FixedKey::Right, XKB_KEY_Right},         {FixedKey::Down, XKB_KEY_Down}, {FixedKey::Shift, XKB_KEY_Shift_L},
        {FixedKey::Control, XKB_KEY_Control_L},
    };
    for (auto [key, keysym] : keys) {
        const xkb_keysym_t* syms = nullptr;
        ASSERT_EQ(xkb_keymap_key_get_syms_by_level(compiled.keymap.get(), plan->Fixed(key), 0, 0, &syms), 1);
        EXPECT_EQ(syms[0], keysym);
    }
    // Ctrl on a letter's key gives the control character, as terminals read it.
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(compiled.keymap.get()), xkb_state_unref);
    xkb_state_update_mask(state.get(), plan->controlMask, 0, 0, 0, 0, 0);
    EXPECT_EQ(xkb_state_key_get_utf32(state.get(), plan->KeycodeOf(U'c')), 3u);
    EXPECT_GT(xkb_state_mod_name_is_active(state.get(), XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE), 0);
    xkb_state_update_mask(state.get(), plan->shiftMask, 0, 0, 0, 0, 0);
    EXPECT_GT(xkb_state_mod_name_is_active(state.get(), XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE), 0);
}

TEST(KeymapText, ControlCharactersLoneSurrogatesAndDuplicatesDoNoHarm) {
    std::string error;
    auto plan = MakeKeymap(std::u16string(u"aa\r\n\t\x7f") + char16_t(0xD800) + u"b", &error);
    ASSERT_TRUE(plan) << error;
    EXPECT_EQ(plan->KeycodeOf(U'\r'), 0u);
    EXPECT_NE(plan->KeycodeOf(U'b'), 0u);
    EXPECT_TRUE(Compiled(plan->text).keymap);
    EXPECT_EQ(DecodeUtf16(std::u16string(u"x") + char16_t(0xDC00) + u"y"), U"xy");
}

TEST(KeymapText, MoreCharactersThanKeysIsAnError) {
    std::u16string many;
    for (char16_t c = 0x4E00; c < 0x4E00 + 1200; ++c) many += c;
    std::string error;
    EXPECT_FALSE(MakeKeymap(many, &error));
    EXPECT_NE(error.find("more characters"), std::string::npos);
    // What fits is still fine.
    EXPECT_TRUE(MakeKeymap(many.substr(0, 900), &error)) << error;
}

}  // namespace
}  // namespace desktop::wayland
