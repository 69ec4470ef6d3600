// Composing the screen from the surfaces of the top-level windows, and the
// surface a window starts with when it shows or moves. On the device there
// is one screen and nothing composes it: a window that leaves pixels
// unpainted (a popup whose background is not erased, drawn with a
// transparent colour) shows there what the screen showed before it came.
// Here every top-level window paints on a surface of its own, so that
// surface starts as the screen under the window.
#include <algorithm>

#include "platform/window/display_hooks.h"
#include "platform/window/window_state.h"

namespace platform::wm {

namespace {

constexpr std::uint32_t kUnseen = 0x00FFFFFF;  // a surface's pixels off the screen

// The top-level windows of this process, bottom first, in the pass of the
// screen they belong to; false when it reached stop (nothing of it or above it).
bool ComposeOwn(Surface& target, POINT origin, const Window* stop, bool shell) {
    const auto& tops = S().topLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        const Window* w = *it;
        if (ServingDisplay() && IsShellWindow(w->exStyle) != shell) continue;
        if (w == stop) return false;
        if (!(w->style & WS_VISIBLE) || !w->surface || w->life == Life::Dead) continue;
        CopyPixels(target, *w->surface, {0, 0, w->surface->width, w->surface->height}, w->rect.left - origin.x,
                   w->rect.top - origin.y);
    }
    return true;
}

void ComposeClients(Surface& target, POINT origin, const std::vector<ClientWindowLayer>& layers) {
    for (const auto& c : layers)
        CopyPixels(target, *c.surface, {0, 0, c.surface->width, c.surface->height}, c.rect.left - origin.x,
                   c.rect.top - origin.y);
}

}  // namespace

void CopyPixels(Surface& dst, const Surface& src, RECT from, int x, int y) {
    int left = std::max(0, x), top = std::max(0, y);
    int right = std::min(dst.width, x + static_cast<int>(from.right - from.left));
    int bottom = std::min(dst.height, y + static_cast<int>(from.bottom - from.top));
    if (right <= left || bottom <= top) return;
    for (int row = top; row < bottom; ++row)
        std::copy_n(src.Row(from.top + row - y) + from.left + (left - x), right - left, dst.Row(row) + left);
}

void ComposeLocked(Surface& target, POINT origin, const Window* stop) {
    // The handheld with programs on its screen: it lays their windows
    // between its own, bottom up as the screen shows them.
    const ClientLayers clients = OtherProcessLayers();
    const auto desktop = DesktopLocked();
    CopyPixels(target, *desktop, {0, 0, desktop->width, desktop->height}, -origin.x, -origin.y);
    ComposeClients(target, origin, clients.belowLocal);
    if (!ComposeOwn(target, origin, stop, false) || !ServingDisplay()) return;
    ComposeClients(target, origin, clients.aboveLocal);
    if (!ComposeOwn(target, origin, stop, true)) return;
    ComposeClients(target, origin, clients.topmost);
}

void SeedSurfaceLocked(Window& w) {
    if (w.parent) return;
    const int width = std::max(0, static_cast<int>(w.rect.right - w.rect.left));
    const int height = std::max(0, static_cast<int>(w.rect.bottom - w.rect.top));
    // The caret comes off the old pixels and goes back on the new ones.
    auto& caret = S().caret;
    Window* owner = Find(caret.owner);
    const bool caretHere = caret.drawn && owner && TopLevelOf(owner) == &w;
    if (caretHere) SetCaretDrawnLocked(false);
    if (w.surface && w.surface->width == width && w.surface->height == height) {
        // In place: a device context may be painting on this surface.
        std::fill(w.surface->pixels.begin(), w.surface->pixels.end(), kUnseen);
    } else {
        w.surface = std::make_shared<Surface>(width, height, kUnseen);
    }
    ComposeLocked(*w.surface, {w.rect.left, w.rect.top}, &w);
    if (caretHere) SetCaretDrawnLocked(true);
}

}  // namespace platform::wm
