// Shows the device's screen through a backend: composes it, finds what
// changed since the last frame and hands over only that.
#pragma once

#include <windows.h>

#include "platform/gdi/surface.h"
#include "platform/display/screen_backend.h"

namespace handheld {

class ScreenView {
public:
    explicit ScreenView(platform::ScreenBackend& backend) : backend_(backend) {}
    ~ScreenView();
    // Composes the screen and presents it when anything changed.
    void Refresh();
    const platform::Surface& Frame() const { return last_; }
    // Shows every LED switch at once: the task bar's light, and the screen
    // shaken while the vibration LED is on (a pulse lasts 40 ms inside a key
    // press, so waiting for the next frame would miss it).
    void FollowLeds(HWND taskBar);

private:
    platform::ScreenBackend& backend_;
    platform::Surface last_;
    platform::Surface next_;  // the frame before last_, composed over next time
    bool followingLeds_ = false;
};

}  // namespace handheld
