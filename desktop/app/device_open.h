// The user's device for a run of zkbd-desktop, whichever desktop it shows
// on: claimed (locked while in use), its profile checked, made and
// installed on first start. Nothing, with the reason on stderr, when it
// cannot be used.
#pragma once

#include <optional>

#include "desktop/app/desktop_options.h"
#include "desktop/plan/screen_plan.h"
#include "handheld/device/device_folder.h"

namespace desktop {

std::optional<handheld::ClaimedDevice> OpenDevice(const Options& options, const ScreenPlan& plan);

// The Wayland run (desktop/wayland_app/wayland_session.cpp): its exit
// status, or -1 when the choice was left to the program and there is no
// usable Wayland compositor (the caller tries X11).
int RunWaylandDesktop(const Options& options);

}  // namespace desktop
