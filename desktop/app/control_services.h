// The keyboard as the desktop reaches it from outside while it runs: the
// control socket of --show, --hide and --toggle (which also keeps a second
// keyboard of the same user from starting) and the D-Bus service of
// on-screen keyboards (docs/desktop-control.md).
#pragma once

#include <poll.h>

#include <string>
#include <vector>

#include "desktop/control/control.h"

namespace desktop {

class ControlServices {
public:
    // False with the reason when another keyboard of this user runs or the
    // socket cannot be made; the D-Bus service is only said to be missing.
    bool Start(const VisibilityHooks& hooks, std::string* error);
    // What the loop waits on besides the display.
    void AddFds(std::vector<pollfd>* fds) const;
    // Answers what is ready; never blocks.
    void Handle();

private:
    ControlServerHandle server_;
    OskBusHandle bus_;
};

}  // namespace desktop
