// Shows the device's screen through a backend: composes it, finds what
// changed since the last frame and hands over only that.
#pragma once

#include "platform/gdi/surface.h"
#include "platform/window/screen_backend.h"

namespace handheld {

class ScreenView {
public:
    explicit ScreenView(platform::ScreenBackend& backend) : backend_(backend) {}
    // Composes the screen and presents it when anything changed.
    void Refresh();
    const platform::Surface& Frame() const { return last_; }

private:
    platform::ScreenBackend& backend_;
    platform::Surface last_;
};

}  // namespace handheld
