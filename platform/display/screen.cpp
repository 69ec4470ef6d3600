/*
 * Composes the windows into a surface, or gets at the pixels of a single one through the surface
 * of its top-level window. Each function holds the window lock while it works.
 */
#include "platform/display/screen.h"

#include <algorithm>

#include "platform/window/window_state.h"

namespace platform {

Surface ComposeScreen() {
    auto lock = wm::Locked();
    const auto desktop = wm::DesktopLocked();
    Surface screen(desktop->width, desktop->height);
    wm::ComposeLocked(screen, {0, 0}, nullptr);
    return screen;
}

void ComposeScreenInto(Surface& screen) {
    auto lock = wm::Locked();
    const auto desktop = wm::DesktopLocked();
    // The desktop is copied over every pixel first, so old ones never show.
    if (screen.width != desktop->width || screen.height != desktop->height)
        screen = Surface(desktop->width, desktop->height);
    wm::ComposeLocked(screen, {0, 0}, nullptr);
}

Surface CaptureWindow(HWND window) {
    auto lock = wm::Locked();
    wm::Window* w = wm::Find(window);
    if (!w) return {};
    wm::Window* top = wm::TopLevelOf(w);
    if (!top->surface) return {};
    const Surface& s = *top->surface;
    RECT r = wm::WindowRectOnSurface(*w);
    // Clipped to the surface, since a window may reach past it: left -10 and right 50 leave a copy
    // 50 wide. One wholly outside gives an empty surface.
    r = {std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, s.width), std::min<LONG>(r.bottom, s.height)};
    if (r.right <= r.left || r.bottom <= r.top) return {};
    Surface out(r.right - r.left, r.bottom - r.top);
    wm::CopyPixels(out, s, r, 0, 0);
    return out;
}

std::shared_ptr<Surface> WindowSurface(HWND window) {
    auto lock = wm::Locked();
    wm::Window* w = wm::Find(window);
    // A child yields its top-level window's whole surface. The caller shares ownership, so it
    // outlives the window, but the lock ends on return.
    return w ? wm::TopLevelOf(w)->surface : nullptr;
}

}  // namespace platform
