/*
 * Plans a keymap and writes it as XKB text. MakeKeymap numbers the fixed keys, then the wanted
 * characters, and has KeymapSource write the source, which libxkbcommon compiles. The text handed
 * back is the compiled keymap printed out again, and the modifier masks are read from it as well.
 * Keycodes, masks and text therefore belong together and have to be replaced as one.
 */
#include "desktop/wayland/keymap/keymap_text.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

namespace desktop::wayland {

namespace {

struct Key {
    std::uint32_t keycode;
    xkb_keysym_t keysym;
};

// Must stay in the order of FixedKey, since Fixed uses the enum value as the index into the
// keycodes given out in this order.
constexpr xkb_keysym_t kFixedKeysyms[kFixedKeyCount] = {
    XKB_KEY_BackSpace, XKB_KEY_Tab,  XKB_KEY_Return, XKB_KEY_Escape,  XKB_KEY_Delete,  XKB_KEY_Home,      XKB_KEY_End,
    XKB_KEY_Left,      XKB_KEY_Up,   XKB_KEY_Right,  XKB_KEY_Down,    XKB_KEY_Shift_L, XKB_KEY_Control_L,
};

// Keycodes up to kMaxKeycode give four characters, such as K009 or K999, the traditional length
// limit of XKB key names.
std::string KeyName(std::uint32_t keycode) {
    char name[8];
    std::snprintf(name, sizeof name, "K%03u", keycode);
    return name;
}

std::string KeysymName(xkb_keysym_t keysym) {
    char name[64];
    if (xkb_keysym_get_name(keysym, name, sizeof name) <= 0) std::snprintf(name, sizeof name, "0x%08x", keysym);
    return name;
}

// The keys must be non-empty and in rising keycode order, because the last one supplies the
// maximum. Each key has a single level, so Shift does not change the keysym it gives.
std::string KeymapSource(const std::vector<Key>& keys, std::uint32_t shift, std::uint32_t control) {
    std::string s = "xkb_keymap {\nxkb_keycodes \"zkbd\" {\n  minimum = 8;\n  maximum = ";
    s += std::to_string(keys.back().keycode) + ";\n";
    for (const Key& k : keys) s += "  <" + KeyName(k.keycode) + "> = " + std::to_string(k.keycode) + ";\n";
    s += "};\nxkb_types \"zkbd\" {\n  type \"ONE_LEVEL\" { modifiers = none; level_name[Level1] = \"Any\"; };\n};\n";
    s += "xkb_compat \"zkbd\" {\n"
         "  interpret Shift_L { action = SetMods(modifiers = Shift); };\n"
         "  interpret Control_L { action = SetMods(modifiers = Control); };\n};\n";
    s += "xkb_symbols \"zkbd\" {\n";
    for (const Key& k : keys) s += "  key <" + KeyName(k.keycode) + "> { [ " + KeysymName(k.keysym) + " ] };\n";
    s += "  modifier_map Shift { <" + KeyName(shift) + "> };\n";
    s += "  modifier_map Control { <" + KeyName(control) + "> };\n};\n};\n";
    return s;
}

struct ContextDeleter {
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct KeymapDeleter {
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};

}  // namespace

std::uint32_t KeymapPlan::KeycodeOf(char32_t c) const {
    auto it = characters.find(c);
    return it == characters.end() ? 0 : it->second;
}

// A high surrogate without its partner is dropped alone: the unit after it is still decoded on its
// own. Only a full pair moves the index one further.
std::u32string DecodeUtf16(std::u16string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                out += static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
                ++i;
            }
        } else if (u < 0xDC00 || u > 0xDFFF) {
            out += u;
        }
    }
    return out;
}

std::optional<KeymapPlan> MakeKeymap(std::u16string_view characters, std::string* error) {
    KeymapPlan plan;
    std::vector<Key> keys;
    // The 13 fixed keys take 9 to 21, so characters begin at 22. The set is walked in code order:
    // with no characters asked for, space gets 22, the digits 23 to 32 and a to z 33 to 58.
    std::uint32_t next = 9;  // keycode 8 is evdev's reserved key 0
    for (int i = 0; i < kFixedKeyCount; ++i) {
        plan.fixed[i] = next;
        keys.push_back({next++, kFixedKeysyms[i]});
    }
    // The virtual keys' letters and digits, and space, are always there.
    std::set<char32_t> wanted;
    for (char32_t c = U'a'; c <= U'z'; ++c) wanted.insert(c);
    for (char32_t c = U'0'; c <= U'9'; ++c) wanted.insert(c);
    wanted.insert(U' ');
    for (char32_t c : DecodeUtf16(characters)) wanted.insert(c);
    std::set<xkb_keysym_t> taken(std::begin(kFixedKeysyms), std::end(kFixedKeysyms));
    for (char32_t c : wanted) {
        // Control characters type as their keys (Return, Tab, BackSpace).
        if (c < 0x20 || c == 0x7F) continue;
        xkb_keysym_t keysym = xkb_utf32_to_keysym(c);
        if (keysym == XKB_KEY_NoSymbol) {
            plan.leftOut.push_back(c);
            continue;
        }
        // Characters may share a keysym; the lowest code keeps the key. A later one enters neither
        // characters nor leftOut, so KeycodeOf gives 0 for it.
        if (!taken.insert(keysym).second) continue;
        // Keycode 999 itself is still given out, so 22 to 999 hold 978 characters, the number in
        // the message.
        if (next > kMaxKeycode) {
            if (error) *error = "the key map has more characters than a keymap has keys (" +
                                std::to_string(kMaxKeycode - 8 - kFixedKeyCount) + ")";
            return std::nullopt;
        }
        plan.characters[c] = next;
        keys.push_back({next++, keysym});
    }

    std::string source = KeymapSource(keys, plan.Fixed(FixedKey::Shift), plan.Fixed(FixedKey::Control));
    // The source names no includes, so the system's XKB files and environment settings are kept
    // out of the result.
    std::unique_ptr<xkb_context, ContextDeleter> context(
        xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES |
                                                       XKB_CONTEXT_NO_ENVIRONMENT_NAMES)));
    if (!context) {
        if (error) *error = "libxkbcommon could not start";
        return std::nullopt;
    }
    std::unique_ptr<xkb_keymap, KeymapDeleter> keymap(
        xkb_keymap_new_from_string(context.get(), source.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                   XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) {
        if (error) *error = "libxkbcommon refused the keymap written for the key map";
        return std::nullopt;
    }
    char* text = xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text) {
        if (error) *error = "libxkbcommon could not write the keymap";
        return std::nullopt;
    }
    plan.text = text;
    // libxkbcommon allocates the string and leaves it to the caller to free; plan.text holds its
    // own copy by now.
    std::free(text);
    // An index becomes its bit: in the usual order of the real modifiers Shift is 0 and gives 1,
    // Control is 2 and gives 4.
    plan.shiftMask = 1u << xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_SHIFT);
    plan.controlMask = 1u << xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_CTRL);
    return plan;
}

}  // namespace desktop::wayland
