// Control of the desktop keyboard from outside: one instance per user with
// its control socket (--show, --hide, --toggle) and the D-Bus service of
// on-screen keyboards. docs/desktop-control.md tells the whole of it.
#pragma once

#include "desktop/control/control_client.h"
#include "desktop/control/control_request.h"
#include "desktop/control/control_server.h"
#include "desktop/control/osk_bus.h"
#include "desktop/control/visibility.h"
