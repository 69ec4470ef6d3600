/*
 * Turns a command line into a key map file. The arguments are checked first, then the requested
 * layout and the US layout are read from the same sources, and only then is the output opened.
 * BuildKeyMap fills the map and its warnings, which go to stderr, and KeyMapBytes gives the bytes
 * to write. Warnings do not change the exit status.
 */
#include "tools/keymaps/from_xkb.h"

#include <cstdio>
#include <fstream>

#include "tools/command.h"
#include "tools/keymaps/key_map_build.h"
#include "tools/keymaps/key_map_text.h"
#include "tools/keymaps/xkb_layout.h"

namespace zkbd_tool {

// The extern declaration in the header gives this array external linkage; a const at namespace
// scope would otherwise be private to this file.
const char kFromXkbUsage[] =
    "usage: zkbd-tool keymap from-xkb LAYOUT[(VARIANT)] --out FILE.map\n"
    "                 [--xkb-root DIR] [--compose FILE]\n\n"
    "Makes a key map from a layout of the XKB data (read through libxkbcommon\n"
    "with the rules evdev and the model pc105; the environment and the user's\n"
    "own XKB files are not read). Each key goes where the US map has the same\n"
    "key; Shift gives the shifted character; dead keys become accent keys whose\n"
    "layers hold what the compose table makes; AltGr becomes one more accent\n"
    "layer, selected by the Ctrl key shifted; letters the large keyboard has no\n"
    "key for become variants of the letter they are made of (other scripts: an\n"
    "accent layer on the variant key); printable ASCII and the euro sign that\n"
    "the layout lacks go under AltGr where the US layout has them. Each thing\n"
    "the map cannot hold is a warning on stderr naming the key. The file is\n"
    "8-bit (code page 1252) when it can be, else UTF-16; the same data always\n"
    "gives the same bytes.\n"
    "  --xkb-root DIR    the XKB data (default /usr/share/X11/xkb)\n"
    "  --compose FILE    the compose table (default the en_US.UTF-8 one of X11)\n";

namespace {

// Serves only to give UsageError a name and a help text. Its run pointer is null, so it must not
// be registered or run as a verb.
Command Verb() { return {"keymap from-xkb", "", kFromXkbUsage, nullptr}; }

}  // namespace

int RunKeymapFromXkb(const std::vector<std::string>& args) {
    std::string layoutName, out;
    keymaps::XkbSources sources;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--out" || arg == "--xkb-root" || arg == "--compose") {
            if (!hasValue) return UsageError(Verb(), arg + " needs a value");
            std::string& target = arg == "--out" ? out : arg == "--xkb-root" ? sources.root : sources.compose;
            // Takes the next argument whatever it looks like, even one starting with a dash. When
            // an option is repeated the last value wins.
            target = args[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError(Verb(), "unknown option " + arg);
        } else if (layoutName.empty()) {
            layoutName = arg;
        } else {
            return UsageError(Verb(), "more than one LAYOUT");
        }
    }
    if (layoutName.empty()) return UsageError(Verb(), "LAYOUT missing");
    if (out.empty()) return UsageError(Verb(), "--out FILE missing");

    keymaps::Layout layout, us;
    std::string reason;
    if (!keymaps::ReadXkbLayout(layoutName, sources, &layout, &reason) ||
        !keymaps::ReadXkbLayout("us", sources, &us, &reason))
        return Fail("keymap from-xkb", layoutName, reason);
    // A file that cannot be written fails before the warnings about a map
    // nobody gets.
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    // Opening has already emptied an existing file. Both layouts are read before that, so a
    // mistyped layout name leaves an old map intact.
    if (!file) return Fail("keymap from-xkb", out, "cannot write the file");
    keymaps::BuiltMap map;
    keymaps::BuildKeyMap(layout, us, &map);
    for (const std::string& warning : map.warnings)
        std::fprintf(stderr, "zkbd-tool: keymap from-xkb: %s: warning: %s\n", layoutName.c_str(), warning.c_str());
    const std::string bytes = keymaps::KeyMapBytes(map);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the check below also catches a write that fails
    // only then, for example on a full disk.
    file.close();
    if (!file) return Fail("keymap from-xkb", out, "cannot write the file");
    return 0;
}

}  // namespace zkbd_tool
