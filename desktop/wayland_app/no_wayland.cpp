// A build without libwayland: only X11, and --backend wayland says why.
#include <iostream>

#include "desktop/app/device_open.h"

namespace desktop {

int RunWaylandDesktop(const Options& options) {
    if (options.backend != "wayland") return -1;
    std::cerr << "zkbd-desktop: this build has no Wayland backend (libwayland-dev and wayland-protocols were "
                 "missing when it was built)\n";
    return 2;
}

}  // namespace desktop
