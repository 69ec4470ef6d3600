// The handheld's command line.
#pragma once

#include <filesystem>
#include <string>

namespace handheld {

struct Options {
    std::filesystem::path device;  // empty: the default folder in the checkout
    std::string profile;           // ready profile for a new device; empty: 240x320
    bool install = false;
    bool fresh = false;  // empty the device first: a new device in the same folder
    bool headless = false;
    std::filesystem::path script;
    int zoom = 0;  // 0: the largest whole factor that fits
    bool help = false;
};

// False with the reason for a bad command line.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error);

std::string HelpText();

}  // namespace handheld
