// One run of zkbd-desktop: the user's device, the X11 windows, the SIP
// manager with the keyboard, then the loop until Quit or a signal.
#pragma once

#include "desktop/app/desktop_options.h"

namespace desktop {

// The exit status: 0 fine, 2 it could not start (the reason on stderr).
int RunDesktop(const Options& options);

}  // namespace desktop
