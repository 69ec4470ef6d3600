/*
 * Clicks with the left button through a virtual pointer. Open connects, lets the registry
 * callbacks bind the seat and the manager, then creates the pointer from both. MoveTo and Press
 * each queue one request and finish it with Frame, which waits until the compositor has handled
 * it. Both stamp their events from time_, a counter that rises by one per event and is not a
 * clock.
 */
#include "desktop/wayland_app/wayland_pointer.h"

#include <cstring>

#include "virtual-pointer-client-protocol.h"

namespace desktop {

struct PointerGlobals {
    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
        auto* self = static_cast<WaylandPointer*>(data);
        // The first seat announced is kept and later ones are passed over; the manager is taken
        // the same way.
        if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_)
            self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0 && !self->manager_)
            self->manager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
    static void Remove(void*, wl_registry*, std::uint32_t) {}
};

namespace {
const wl_registry_listener kGlobals = {PointerGlobals::Global, PointerGlobals::Remove};
constexpr std::uint32_t kLeftButton = 0x110;  // BTN_LEFT
}  // namespace

std::unique_ptr<WaylandPointer> WaylandPointer::Open(std::string* error) {
    std::unique_ptr<WaylandPointer> p(new WaylandPointer);
    p->display_ = wl_display_connect(nullptr);
    if (!p->display_) {
        *error = "no Wayland compositor for the pointer";
        return nullptr;
    }
    wl_registry* registry = wl_display_get_registry(p->display_);
    wl_registry_add_listener(registry, &kGlobals, p.get());
    // The globals arrive as events, so seat_ and manager_ are filled in only during this
    // roundtrip.
    wl_display_roundtrip(p->display_);
    wl_registry_destroy(registry);
    if (!p->seat_ || !p->manager_) {
        *error = "the compositor offers no virtual pointer (zwlr_virtual_pointer_manager_v1), so keys cannot be clicked";
        return nullptr;
    }
    p->pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(p->manager_, p->seat_);
    // Creating the pointer has no reply of its own; a protocol error shows as a negative
    // roundtrip.
    if (wl_display_roundtrip(p->display_) < 0) {
        *error = "the compositor refused the virtual pointer";
        return nullptr;
    }
    return p;
}

WaylandPointer::~WaylandPointer() {
    // Open's early returns also end here, with only some of the members set. The proxies go before
    // the display they belong to.
    if (!display_) return;
    if (pointer_) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(pointer_));
    if (manager_) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager_));
    if (seat_) wl_seat_destroy(seat_);
    wl_display_disconnect(display_);
}

bool WaylandPointer::Frame() {
    zwlr_virtual_pointer_v1_frame(pointer_);
    return wl_display_roundtrip(display_) >= 0;
}

bool WaylandPointer::MoveTo(int x, int y, int layoutWidth, int layoutHeight) {
    if (x < 0 || y < 0 || layoutWidth <= 0 || layoutHeight <= 0) return false;
    // The position is a fraction of the given size: x 960 with layoutWidth 1920 is the middle.
    zwlr_virtual_pointer_v1_motion_absolute(pointer_, time_++, static_cast<std::uint32_t>(x),
                                            static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(layoutWidth),
                                            static_cast<std::uint32_t>(layoutHeight));
    return Frame();
}

bool WaylandPointer::Press(bool down) {
    zwlr_virtual_pointer_v1_button(pointer_, time_++, kLeftButton,
                                   down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    return Frame();
}

}  // namespace desktop
