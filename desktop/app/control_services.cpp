/*
 * Runs the two outside channels side by side: without the control server the keyboard does not
 * start, while the bus may be missing from the beginning or drop out later, so its handle is
 * tested before use.
 */
#include "desktop/app/control_services.h"

#include <iostream>

namespace desktop {

bool ControlServices::Start(const VisibilityHooks& hooks, std::string* error) {
    if (StartControlServer(hooks, &server_, error) != ControlStart::Started) return false;
    std::string message;
    if (StartOskBus(hooks, &bus_, &message) != OskBusStart::Started)
        std::cerr << "zkbd-desktop: " << message << "\n";
    return true;
}

void ControlServices::AddFds(std::vector<pollfd>* fds) const {
    if (server_) fds->push_back({ControlServerFd(*server_), POLLIN, 0});
    if (bus_) fds->push_back({OskBusFd(*bus_), POLLIN, 0});
}

void ControlServices::Handle() {
    if (server_) HandleControlServer(*server_);
    if (!bus_) return;
    std::string message;
    if (!HandleOskBus(*bus_, &message)) {
        std::cerr << "zkbd-desktop: " << message << "\n";
        // Once the handle is empty AddFds no longer polls the bus, and the control server carries
        // on alone.
        bus_.reset();
        return;
    }
    // The control socket or the keyboard's own Hide may have changed it.
    OskBusVisibleChanged(*bus_);
}

}  // namespace desktop
