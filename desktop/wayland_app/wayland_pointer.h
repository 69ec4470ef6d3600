// The pointer that --type and --key click the keyboard's keys with on a
// Wayland desktop: a wlr virtual pointer on a connection of its own, so its
// clicks reach the panel through the compositor as a user's would.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>

struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace desktop {

class WaylandPointer {
public:
    // Null with the reason when the compositor offers no virtual pointer.
    static std::unique_ptr<WaylandPointer> Open(std::string* error);
    ~WaylandPointer();

    // A point of the output layout (surface units) in a layout of that size.
    bool MoveTo(int x, int y, int layoutWidth, int layoutHeight);
    bool Press(bool down);

    WaylandPointer(const WaylandPointer&) = delete;
    WaylandPointer& operator=(const WaylandPointer&) = delete;

private:
    WaylandPointer() = default;
    friend struct PointerGlobals;
    bool Frame();

    wl_display* display_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    std::uint32_t time_ = 1;
};

}  // namespace desktop
