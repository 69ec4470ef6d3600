// One run of the handheld: the device, the screen, the sound, the shell,
// then the script or the user, then the report.
#pragma once

#include "handheld/app/options.h"

namespace handheld {

// The exit status: 0 fine, 1 a type-check failed, 2 the run could not go on.
int RunSession(const Options& options);

}  // namespace handheld
