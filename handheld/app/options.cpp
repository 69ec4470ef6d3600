/*
 * Turns the command line into an Options value and builds the text that --help prints.
 * ParseOptions goes through the arguments once, from left to right, writes each accepted option
 * straight into the caller's struct and stops at the first bad one with the reason in error.
 * Options read before that one stay set, so the struct is complete only after a true result. An
 * option given twice keeps its last value.
 */
#include "handheld/app/options.h"

#include <charconv>
#include <cstring>

#include "handheld/script/script.h"
#include "platform/device/profile.h"

namespace handheld {

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // It is taken as it stands: after --device, --fresh would be the folder's name. False when
        // the command line ends at the option.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so a bad option after --help still fails the command line.
            options->help = true;
        } else if (arg == "--install") {
            options->install = true;
        } else if (arg == "--fresh") {
            options->fresh = true;
        } else if (arg == "--headless") {
            options->headless = true;
        } else if (arg == "--device") {
            if (!value(&v)) return false;
            options->device = v;
        } else if (arg == "--script") {
            if (!value(&v)) return false;
            options->script = v;
        } else if (arg == "--profile") {
            if (!value(&v)) return false;
            // Checked while parsing, so a misspelt name is refused before the session opens a
            // device folder.
            if (!platform::ReadyProfile(v)) {
                *error = "unknown profile \"" + v + "\" (see --help for the ready ones)";
                return false;
            }
            options->profile = v;
        } else if (arg == "--zoom") {
            if (!value(&v)) return false;
            int zoom = 0;
            // from_chars stops at the first character that does not fit, so end must also reach
            // the end of the text: "4x" reads as 4 but is refused. An empty value or a number too
            // large for int sets ec. 0 is refused as well, since in Options it means that no
            // factor was chosen.
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), zoom);
            if (ec != std::errc() || end != v.data() + v.size() || zoom < 1 || zoom > 8) {
                *error = "--zoom takes a whole factor from 1 to 8, not \"" + v + "\"";
                return false;
            }
            options->zoom = zoom;
        } else {
            *error = "unknown option \"" + arg + "\" (see --help)";
            return false;
        }
    }
    return true;
}

std::string HelpText() {
    std::string profiles;
    // The separator goes in only once a name is there: names a and b give "a, b".
    for (const auto& name : platform::ReadyProfileNames()) profiles += (profiles.empty() ? "" : ", ") + name;
    return "Usage: handheld [options]\n"
           "Boots a simulated handheld with the shell (task bar, notes application, the SIP manager\n"
           "with the current input method) and shows its screen in a window, or runs headless.\n"
           "\n"
           "Options:\n"
           "  --device DIR     the device folder to boot; a missing or empty one is a new device, a\n"
           "                   folder holding anything else is refused (default: device/ in the\n"
           "                   checkout, which git ignores); one handheld at a time on a device\n"
           "  --fresh          empty the device first and boot it as a new one (its settings, notes\n"
           "                   and screenshots go); refused while another handheld runs on it\n"
           "  --profile NAME   the ready profile of a new device: " + profiles + "\n"
           "                   (default 240x320); an existing device keeps its own\n"
           "  --install        install the current build (ZKBDSVR, skins, languages, sounds) into\n"
           "                   the device; a new device always gets it\n"
           "  --headless       no window, even when a display is there (also without a display)\n"
           "  --script FILE    run the script on the virtual clock, then end; the exit status is 0\n"
           "                   when every type-check held, 1 when one failed, 2 for a bad line\n"
           "  --zoom N         enlarge the window N times when that fits the display (default: the\n"
           "                   largest whole factor that fits)\n"
           "  --help           this text\n"
           "\n"
           "In the window the mouse is the pen. F1 shows or hides the input panel, F2 opens the input\n"
           "method's options, F3 rotates the screen, F4 takes a screenshot, Esc quits; a right click\n"
           "opens a menu of these. Every other key types into the program in front, as a device's own\n"
           "keyboard does. The task bar's button at the right shows and hides the panel.\n"
           "At the end the handheld prints the notes text and the journal's path.\n"
           "\n" +
           ScriptHelp();
}

}  // namespace handheld
