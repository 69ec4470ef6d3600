// The simulated handheld: boots a device folder, runs the shell with the
// keyboard, shows the screen in an SDL2 window or headless, and runs scripts.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "handheld/app/options.h"
#include "handheld/app/session.h"

int main(int argc, char** argv) {
    handheld::Options options;
    std::string error;
    if (!handheld::ParseOptions(argc, argv, &options, &error)) {
        std::cerr << "handheld: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << handheld::HelpText();
        return 0;
    }
    return handheld::RunSession(options);
}
