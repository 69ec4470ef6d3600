/*
 * Plays a mouse on a Wayland compositor through the wlr virtual pointer protocol. Opening
 * connects, collects a seat and the pointer manager from the registry and creates the device on
 * them. Each move or button change then sends one request, closes it with a frame and waits for a
 * roundtrip, so the compositor has handled the event before the call returns. The calls share one
 * connection and one time counter, which goes up by one per event.
 */
#include "tests/desktop_wayland/virtual_pointer.h"

#include <cstring>

#include "virtual-pointer-client-protocol.h"

namespace zkbd_test {

namespace {

// data is the two-slot array made in Open: slot 0 takes the first seat announced, slot 1 the
// pointer manager. A slot stays null when its global never appears.
void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto** found = static_cast<void**>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !found[0])
        found[0] = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        found[1] = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemove};

}  // namespace

std::unique_ptr<VirtualPointer> VirtualPointer::Open() {
    std::unique_ptr<VirtualPointer> p(new VirtualPointer);
    p->display_ = wl_display_connect(nullptr);
    if (!p->display_) return nullptr;
    void* found[2] = {nullptr, nullptr};
    wl_registry* registry = wl_display_get_registry(p->display_);
    wl_registry_add_listener(registry, &kRegistry, found);
    // The globals are announced during this roundtrip. found lives on the stack, so the registry
    // goes right after and no later announcement can write to it.
    wl_display_roundtrip(p->display_);
    wl_registry_destroy(registry);
    p->seat_ = static_cast<wl_seat*>(found[0]);
    p->manager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(found[1]);
    // Returning null here destroys p, and its destructor releases whatever was bound.
    if (!p->seat_ || !p->manager_) return nullptr;
    p->pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(p->manager_, p->seat_);
    wl_display_roundtrip(p->display_);
    return p;
}

VirtualPointer::~VirtualPointer() {
    if (!display_) return;
    // wl_proxy_destroy frees only the client's side and sends no request; the disconnect below
    // ends the rest. The proxies go first because they belong to the display.
    if (pointer_) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(pointer_));
    if (manager_) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager_));
    if (seat_) wl_seat_destroy(seat_);
    wl_display_disconnect(display_);
}

void VirtualPointer::Done() {
    zwlr_virtual_pointer_v1_frame(pointer_);
    wl_display_roundtrip(display_);
}

// The position is sent as a share of the extents: x 640 of 1280 is the middle of the layout at any
// output scale.
void VirtualPointer::MoveTo(int x, int y, int layoutWidth, int layoutHeight) {
    zwlr_virtual_pointer_v1_motion_absolute(pointer_, time_++, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                            static_cast<std::uint32_t>(layoutWidth),
                                            static_cast<std::uint32_t>(layoutHeight));
    Done();
}

void VirtualPointer::Press(bool down) {
    zwlr_virtual_pointer_v1_button(pointer_, time_++, 0x110 /* BTN_LEFT */,
                                   down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    Done();
}

void VirtualPointer::Click(int x, int y, int layoutWidth, int layoutHeight) {
    MoveTo(x, y, layoutWidth, layoutHeight);
    Press(true);
    Press(false);
}

}  // namespace zkbd_test
