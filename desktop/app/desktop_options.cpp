/*
 * Turns the command line into an Options record, stopping at the first argument it cannot accept,
 * and supplies the help text and the user's device folder. Parsing only records what was asked;
 * nothing is opened or started here. Fields filled before an error stay filled, so the caller must
 * look at the result before using them. A repeated option replaces its earlier value, except for
 * clicks, which pile up in the order given.
 */
#include "desktop/app/desktop_options.h"

#include <charconv>
#include <cstdlib>

namespace desktop {

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as this option's value and moves i past it, so that the loop
        // does not read it as an option too. Whatever follows is taken, even with dashes:
        // "--device --help" names a folder "--help".
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value (see --help)";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            options->help = true;
        } else if (arg == "--device") {
            if (!value(&text)) return false;
            options->device = text;
        } else if (arg == "--width") {
            if (!value(&text)) return false;
            int width = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), width);
            // from_chars stops at the first character that is no digit, so the end is checked as
            // well: "640px" yields 640 but stops at the p and is refused. Empty text and numbers
            // too large for an int come back as an error code.
            if (ec != std::errc() || end != text.data() + text.size() || width < 0) {
                *error = "--width takes a number of pixels (0: the default), not \"" + text + "\"";
                return false;
            }
            options->width = width;
        } else if (arg == "--install") {
            options->install = true;
        } else if (arg == "--options") {
            options->options = true;
        } else if (arg == "--type" || arg == "--key") {
            if (!value(&text)) return false;
            options->clicks.push_back({arg == "--key", text});
        } else if (arg == "--backend") {
            if (!value(&text)) return false;
            if (text != "x11" && text != "wayland") {
                *error = "--backend takes x11 or wayland, not \"" + text + "\"";
                return false;
            }
            options->backend = text;
        } else if (arg == "--show" || arg == "--hide" || arg == "--toggle" || arg == "--status") {
            // Drops the two dashes, so "--show" is kept as "show"; RunDesktop puts them back to
            // look the request up.
            options->control = arg.substr(2);
        } else {
            *error = "unknown option \"" + arg + "\" (see --help)";
            return false;
        }
    }
    return true;
}

std::string HelpText() {
    return "usage: zkbd-desktop [OPTION]...\n"
           "\n"
           "Zantro Keyboard as the on-screen keyboard of the X11 or Wayland desktop:\n"
           "docked along the bottom of the screen, never taking the focus, typing into\n"
           "the program that has it. On X11, right-click the keyboard for its menu\n"
           "(Options, Hide, Quit); drag it with the middle button.\n"
           "\n"
           "  --width PIXELS  the keyboard's width on the screen, kept for the next\n"
           "                  runs (0: half the screen); drawn at a whole scale\n"
           "  --options       open the keyboard's options at once\n"
           "  --device DIR    the device folder (default $XDG_DATA_HOME/zkbd-desktop/device)\n"
           "  --install       install the keyboard into the device again\n"
           "  --type TEXT     once shown, click the keys that type TEXT (xdotool on\n"
           "                  X11, a virtual pointer on Wayland)\n"
           "  --key NAME      once shown, click a key by its name (Shift, Fx, Language,\n"
           "                  Calculator, 123, Return, ..., or a letter: --key Ctrl --key c)\n"
           "  --backend x11|wayland\n"
           "                  the desktop to show on (default: wayland when\n"
           "                  WAYLAND_DISPLAY is set, else x11)\n"
           "  --show, --hide, --toggle\n"
           "                  show or hide the running keyboard\n"
           "  --status        say whether the running keyboard is shown\n"
           "  --help          this text\n";
}

std::filesystem::path UserDeviceFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    // A relative XDG_DATA_HOME is passed over, as the XDG base directory rules ask. With HOME
    // unset or empty too, the result is ./.local/share/zkbd-desktop/device.
    if (data && *data == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
    }
    return base / "zkbd-desktop" / "device";
}

}  // namespace desktop
