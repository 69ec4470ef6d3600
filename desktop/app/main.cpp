// zkbd-desktop: Zantro Keyboard as the on-screen keyboard of the X11
// desktop (docs/desktop.md).
#include <iostream>

#include "desktop/app/desktop_options.h"
#include "desktop/app/desktop_session.h"

int main(int argc, char** argv) {
    desktop::Options options;
    std::string error;
    if (!desktop::ParseOptions(argc, argv, &options, &error)) {
        std::cerr << "zkbd-desktop: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << desktop::HelpText();
        return 0;
    }
    return desktop::RunDesktop(options);
}
