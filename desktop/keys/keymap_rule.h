// Which key of the desktop's keyboard map types a character or a virtual
// key: the keycode and level the map already has for its keysym, or, when
// the map lacks it, a spare keycode (one without any symbol) to bind for as
// long as the key takes. Free of X, so the rule is tested on small maps.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace desktop {

using KeySym = std::uint32_t;
inline constexpr KeySym kNoSymbol = 0;

// The core keyboard map: perKeycode symbols for each keycode from
// minKeycode up (as XGetKeyboardMapping gives it).
struct KeyboardMap {
    int minKeycode = 8;
    int perKeycode = 0;
    std::vector<KeySym> symbols;

    int KeycodeCount() const { return perKeycode > 0 ? static_cast<int>(symbols.size()) / perKeycode : 0; }
    KeySym At(int keycode, int index) const;
    bool operator==(const KeyboardMap&) const = default;
};

// Level 0 is the key alone, level 1 the key with Shift (group 1 only: the
// other groups and levels need modifiers that differ between maps).
struct KeyChoice {
    int keycode = 0;
    int level = 0;
};

// The lowest keycode that has the keysym at level 0, else the lowest at
// level 1. A key with only its first symbol gives a letter's capital at
// level 1, as the core protocol reads such a key.
std::optional<KeyChoice> FindKey(const KeyboardMap& map, KeySym keysym);

// Keycodes without any symbol, highest first (the top of the range is what
// no keyboard uses), at most limit of them.
std::vector<int> SpareKeycodes(const KeyboardMap& map, int limit);

// The keysym of a character: the keys' own for Backspace, Tab, Return and
// Escape, else the keysym that stands for the character in the desktop's
// maps (Latin-1 codes are their own, others have a legacy or a Unicode
// keysym); kNoSymbol for other control characters.
KeySym KeysymOfCharacter(char32_t c);
// The Unicode keysym of a character (0x01000000 + code), which a map may
// carry in place of the legacy one.
KeySym UnicodeKeysym(char32_t c);

// The keysym of a device virtual key (letters, digits, arrows, editing
// keys, F1 to F24, the modifiers); kNoSymbol for keys the desktop has no
// key for.
KeySym KeysymOfVirtualKey(unsigned char virtualKey);

}  // namespace desktop
