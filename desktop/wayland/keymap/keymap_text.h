// The keymap the Wayland keyboard hands the compositor: one key for every
// character the current key map can type (its keysym from libxkbcommon,
// alone on its key, so no modifier is needed to type it), the letters and
// digits for the virtual keys, and the editing keys and the Shift and
// Control modifiers. Written as XKB text and compiled with libxkbcommon to
// check it before the compositor sees it.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop::wayland {

// The keys the keymap has besides the characters.
enum class FixedKey { BackSpace, Tab, Return, Escape, Delete, Home, End, Left, Up, Right, Down, Shift, Control };
inline constexpr int kFixedKeyCount = 13;

// The highest keycode; X clients (Xwayland) see keycodes up to 255 only,
// so a key map of more characters than fit below that leaves those few to
// native Wayland clients.
inline constexpr std::uint32_t kMaxKeycode = 999;

struct KeymapPlan {
    std::string text;  // the compiled keymap as libxkbcommon writes it
    std::map<char32_t, std::uint32_t> characters;  // XKB keycode of each character
    std::array<std::uint32_t, kFixedKeyCount> fixed{};
    std::vector<char32_t> leftOut;  // characters no keysym stands for
    std::uint32_t shiftMask = 0, controlMask = 0;  // modifier bits of the keymap

    std::uint32_t Fixed(FixedKey key) const { return fixed[static_cast<int>(key)]; }
    // The keycode of a character, 0 when the keymap has none.
    std::uint32_t KeycodeOf(char32_t c) const;
};

// The characters of UTF-16 text; a lone surrogate is left out.
std::u32string DecodeUtf16(std::u16string_view text);

// The keymap for a set of characters (UTF-16; duplicates and control
// characters do no harm). Nothing with the reason when xkbcommon refuses
// the text or the characters do not fit.
std::optional<KeymapPlan> MakeKeymap(std::u16string_view characters, std::string* error);

}  // namespace desktop::wayland
