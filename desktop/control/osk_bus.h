// The D-Bus service desktop shells use to show and hide an on-screen
// keyboard: the name sm.puri.OSK0 on the session bus, object /sm/puri/OSK0,
// interface sm.puri.OSK0 with the boolean property Visible (changes are
// announced with org.freedesktop.DBus.Properties.PropertiesChanged) and the
// method SetVisible(b). Through sd-bus; everything it does runs from the
// program's loop, without blocking after the start.
#pragma once

#include <memory>
#include <string>

#include "desktop/control/visibility.h"

namespace desktop {

inline constexpr const char* kOskBusName = "sm.puri.OSK0";
inline constexpr const char* kOskObjectPath = "/sm/puri/OSK0";
inline constexpr const char* kOskInterface = "sm.puri.OSK0";

struct OskBus;
void StopOskBus(OskBus* bus);
struct OskBusDeleter {
    void operator()(OskBus* bus) const { StopOskBus(bus); }
};
using OskBusHandle = std::unique_ptr<OskBus, OskBusDeleter>;

enum class OskBusStart {
    Started,       // serving the name
    NoSessionBus,  // no session bus to be reached: run without it
    NameTaken,     // another program holds sm.puri.OSK0: run without it
    Failed,        // the bus refused something else
};

// Connects to the session bus (or to `address`, a D-Bus address such as
// "unix:path=/tmp/x/bus", when not empty), offers the object and asks for
// the name. On anything but Started, *message is the one line the program
// says before it runs on without the bus.
OskBusStart StartOskBus(const VisibilityHooks& hooks, OskBusHandle* bus, std::string* message,
                        const std::string& address = {});

// One descriptor for the program's poll set (POLLIN): ready whenever the
// bus has something for us or something of ours waits to be written.
int OskBusFd(const OskBus& bus);

// Does what is ready and returns at once. False, with *message said once,
// when the bus has gone; the descriptor then stays quiet.
bool HandleOskBus(OskBus& bus, std::string* message);

// Call after anything else changed the keyboard's visibility (the control
// socket, the keyboard's own Hide): announces Visible when it differs from
// what the bus was last told.
void OskBusVisibleChanged(OskBus& bus);

}  // namespace desktop
