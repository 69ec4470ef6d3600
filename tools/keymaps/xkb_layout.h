// A keyboard layout of the XKB data, read through libxkbcommon: what each
// key gives at its four levels (plain, Shift, AltGr, AltGr with Shift) and
// what the dead keys compose.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace keymaps {

// One level of a key: nothing, a character, or a dead key.
struct Level {
    enum Kind { kNone, kCharacter, kDead, kOther } kind = kNone;
    uint32_t sym = 0;       // the keysym
    char32_t character = 0; // for kCharacter
    std::string symName;    // for warnings
};

struct LayoutKey {
    std::string name;  // XKB's name: AE01, AD11, BKSL, LSGT, ...
    Level levels[4];
    // Keysyms the key has beyond the four levels (a fifth level and up).
    std::vector<std::string> beyond;
};

// Keysyms typed one after the other (dead keys, then a key) -> the character
// the compose table makes of them; 0 when it makes none or several.
class Composer {
public:
    virtual ~Composer() = default;
    virtual char32_t Compose(const std::vector<uint32_t>& syms) const = 0;
};

struct Layout {
    std::vector<LayoutKey> keys;  // every key with a symbol, in keycode order
    std::unique_ptr<Composer> composer;
};

struct XkbSources {
    std::string root = "/usr/share/X11/xkb";                            // the XKB data
    std::string compose = "/usr/share/X11/locale/en_US.UTF-8/Compose";  // the compose table
};

// Reads LAYOUT or LAYOUT(VARIANT) with the rules "evdev" and the model
// "pc105", ignoring the environment and the user's own files, so the same
// data always gives the same layout. False with the reason on failure.
bool ReadXkbLayout(const std::string& layoutName, const XkbSources& sources, Layout* layout, std::string* reason);

}  // namespace keymaps
