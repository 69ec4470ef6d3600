/*
 * Turns characters and virtual-key codes into X11 keysyms, and finds the keycode and Shift level
 * that produce a keysym in a given keyboard map. A caller goes from KeysymOfCharacter or
 * KeysymOfVirtualKey to FindKey, and can turn to SpareKeycodes when that finds nothing. No state
 * is kept between calls, and the searches read the map through KeyboardMap::At, which answers
 * kNoSymbol outside its range.
 */
#include "desktop/keys/keymap_rule.h"

#include <xkbcommon/xkbcommon.h>

namespace desktop {
namespace {

// X11 keysyms of the keys the device's virtual keys name.
constexpr KeySym kBackSpace = 0xff08, kTab = 0xff09, kReturn = 0xff0d, kEscape = 0xff1b, kDelete = 0xffff;
constexpr KeySym kHome = 0xff50, kLeft = 0xff51, kUp = 0xff52, kRight = 0xff53, kDown = 0xff54;
constexpr KeySym kPrior = 0xff55, kNext = 0xff56, kEnd = 0xff57, kInsert = 0xff63;
constexpr KeySym kShiftL = 0xffe1, kControlL = 0xffe3, kAltL = 0xffe9, kSuperL = 0xffeb, kF1 = 0xffbe;

// The capital of a letter keysym, as the core protocol pairs a key that
// names only its small letter; kNoSymbol when it has none.
KeySym UpperOf(KeySym keysym) {
    // The library returns its argument when there is no capital, so digits and letters that are
    // capitals already give kNoSymbol.
    const KeySym upper = xkb_keysym_to_upper(keysym);
    return upper != keysym ? upper : kNoSymbol;
}

}  // namespace

KeySym KeyboardMap::At(int keycode, int index) const {
    const int row = keycode - minKeycode;
    if (row < 0 || row >= KeycodeCount() || index < 0 || index >= perKeycode) return kNoSymbol;
    // The symbols lie row by row: with minKeycode 8 and perKeycode 4, keycode 10 at index 1 is
    // symbols[2 * 4 + 1], the one at 9.
    return symbols[static_cast<std::size_t>(row) * perKeycode + index];
}

std::optional<KeyChoice> FindKey(const KeyboardMap& map, KeySym keysym) {
    // Empty places hold kNoSymbol, so a search for it would return an unassigned key.
    if (keysym == kNoSymbol) return std::nullopt;
    const int last = map.minKeycode + map.KeycodeCount();
    // Levels are the outer loop, so a key that needs no Shift wins even over a lower keycode that
    // does.
    for (int level = 0; level < 2 && level < map.perKeycode; ++level)
        for (int keycode = map.minKeycode; keycode < last; ++keycode) {
            KeySym at = map.At(keycode, level);
            // A row with just 0x61 (a) is read as having 0x41 (A) at level 1. A symbol really
            // present at level 1 is left as it is.
            if (level == 1 && at == kNoSymbol) at = UpperOf(map.At(keycode, 0));
            if (at == keysym) return KeyChoice{keycode, level};
        }
    return std::nullopt;
}

std::vector<int> SpareKeycodes(const KeyboardMap& map, int limit) {
    std::vector<int> spare;
    // With perKeycode 0 the count is 0 and the loop does not run; otherwise each keycode would
    // pass as empty.
    for (int keycode = map.minKeycode + map.KeycodeCount() - 1;
         keycode >= map.minKeycode && static_cast<int>(spare.size()) < limit; --keycode) {
        bool empty = true;
        for (int i = 0; i < map.perKeycode && empty; ++i) empty = map.At(keycode, i) == kNoSymbol;
        if (empty) spare.push_back(keycode);
    }
    return spare;
}

// U+20AC, for example, becomes 0x010020AC.
KeySym UnicodeKeysym(char32_t c) { return 0x01000000u + static_cast<KeySym>(c); }

KeySym KeysymOfCharacter(char32_t c) {
    switch (c) {
        case 0x08: return kBackSpace;
        case 0x09: return kTab;
        case 0x0A:
        case 0x0D: return kReturn;
        case 0x1B: return kEscape;
        case 0x7F: return kDelete;
        default: break;
    }
    // Leaves out the remaining control characters, 0x80 to 0x9F, the surrogate halves and anything
    // past the end of Unicode.
    if (c < 0x20 || (c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return kNoSymbol;
    return xkb_utf32_to_keysym(static_cast<std::uint32_t>(c));
}

KeySym KeysymOfVirtualKey(unsigned char vk) {
    // Virtual keys use the capital's code, but the small letter is what a key gives without Shift:
    // 0x41 becomes 0x61.
    if (vk >= 'A' && vk <= 'Z') return static_cast<KeySym>(vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return vk;
    if (vk >= 0x70 && vk <= 0x87) return kF1 + (vk - 0x70);  // F1 to F24
    switch (vk) {
        case 0x08: return kBackSpace;
        case 0x09: return kTab;
        case 0x0D: return kReturn;
        // The left and right codes of a modifier, and the one that names no side, all become the
        // left key's keysym.
        case 0x10:
        case 0xA0:
        case 0xA1: return kShiftL;
        case 0x11:
        case 0xA2:
        case 0xA3: return kControlL;
        case 0x12:
        case 0xA4:
        case 0xA5: return kAltL;
        case 0x1B: return kEscape;
        case 0x20: return 0x20;
        case 0x21: return kPrior;
        case 0x22: return kNext;
        case 0x23: return kEnd;
        case 0x24: return kHome;
        case 0x25: return kLeft;
        case 0x26: return kUp;
        case 0x27: return kRight;
        case 0x28: return kDown;
        case 0x2D: return kInsert;
        case 0x2E: return kDelete;
        case 0x5B:
        case 0x5C: return kSuperL;
        default: return kNoSymbol;
    }
}

}  // namespace desktop
