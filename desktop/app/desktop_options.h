// The command line of zkbd-desktop.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace desktop {

// One step of --type / --key, run in order once the keyboard shows: the
// keyboard's keys clicked with real pointer events through xdotool, as a
// user would (a demonstration, and how the tests drive it).
struct ClickStep {
    bool named = false;  // a key by its name, else a text to type
    std::string text;
};

struct Options {
    std::filesystem::path device;  // empty: $XDG_DATA_HOME/zkbd-desktop/device
    int width = -1;                // -1: as kept (or the default share)
    bool install = false;
    bool options = false;
    bool help = false;
    std::vector<ClickStep> clicks;
    // A control request for the running keyboard (--show, --hide, --toggle).
    std::string control;
    // "x11" or "wayland" (--backend); empty: Wayland when WAYLAND_DISPLAY is set.
    std::string backend;
};

bool ParseOptions(int argc, char** argv, Options* options, std::string* error);
std::string HelpText();

// The device folder of the user: $XDG_DATA_HOME (else ~/.local/share)
// /zkbd-desktop/device.
std::filesystem::path UserDeviceFolder();

}  // namespace desktop
