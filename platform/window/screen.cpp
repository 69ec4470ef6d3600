/*
 * Builds pictures out of window surfaces. The whole screen starts as a copy of the desktop and has
 * the window layers painted over it from back to front; a single window is cut out of the surface
 * of its top-level window. Both ways end in the same clipped pixel copy, and surfaces of this
 * process are read under the window lock.
 */
#include "platform/window/screen.h"

#include <algorithm>

#include "platform/window/display.h"
#include "platform/window/window_state.h"

namespace platform {

namespace {

// Clips against dst only, so from must already lie inside src. With x = -5 and from.left = 0, left
// becomes 0 and each row is read from source column 5.
void Blit(Surface& dst, const Surface& src, RECT from, int x, int y) {
    int left = std::max(0, x), top = std::max(0, y);
    int right = std::min(dst.width, x + static_cast<int>(from.right - from.left));
    int bottom = std::min(dst.height, y + static_cast<int>(from.bottom - from.top));
    if (right <= left || bottom <= top) return;
    for (int row = top; row < bottom; ++row)
        std::copy_n(src.Row(from.top + row - y) + from.left + (left - x), right - left, dst.Row(row) + left);
}

}  // namespace

Surface ComposeScreen() {
    // The other programs' windows, when this is the handheld with programs on its screen.
    const ClientLayers clients = ClientScreenLayers();
    auto blitClients = [](Surface& screen, const std::vector<ClientWindowLayer>& layers) {
        for (const auto& c : layers)
            Blit(screen, *c.surface, {0, 0, c.surface->width, c.surface->height}, c.rect.left, c.rect.top);
    };
    auto lock = wm::Locked();
    Surface screen = *wm::DesktopLocked();
    const auto& tops = wm::S().topLevels;
    auto blitOwn = [&](bool shell) {
        // The front of the list is the topmost window, so walking it backwards lets higher windows
        // overwrite lower ones.
        for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
            wm::Window* w = *it;
            if (!(w->style & WS_VISIBLE) || !w->surface || w->life == wm::Life::Dead) continue;
            // Without a display server the shell flag is ignored, and the single blitOwn(false)
            // pass paints shell windows too.
            if (DisplayServerRunning() && IsShellWindow(w->exStyle) != shell) continue;
            Blit(screen, *w->surface, {0, 0, w->surface->width, w->surface->height}, w->rect.left, w->rect.top);
        }
    };
    blitClients(screen, clients.belowLocal);
    blitOwn(false);
    if (DisplayServerRunning()) {
        blitClients(screen, clients.aboveLocal);
        blitOwn(true);
        blitClients(screen, clients.topmost);
    }
    return screen;
}

Surface CaptureWindow(HWND window) {
    auto lock = wm::Locked();
    wm::Window* w = wm::Find(window);
    if (!w) return {};
    wm::Window* top = wm::TopLevelOf(w);
    if (!top->surface) return {};
    const Surface& s = *top->surface;
    RECT r = wm::WindowRectOnSurface(*w);
    // Blit does not check the source side, so the part hanging off the surface is cut here.
    r = {std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, s.width), std::min<LONG>(r.bottom, s.height)};
    if (r.right <= r.left || r.bottom <= r.top) return {};
    Surface out(r.right - r.left, r.bottom - r.top);
    Blit(out, s, r, 0, 0);
    return out;
}

std::shared_ptr<Surface> WindowSurface(HWND window) {
    auto lock = wm::Locked();
    wm::Window* w = wm::Find(window);
    return w ? wm::TopLevelOf(w)->surface : nullptr;
}

}  // namespace platform
