// The tests' mouse on the headless compositor: a wlr virtual pointer on a
// connection of its own, clicking at points of the output layout.
#pragma once

#include <wayland-client.h>

#include <memory>

struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace zkbd_test {

class VirtualPointer {
public:
    // Null when the compositor has no virtual pointer manager.
    static std::unique_ptr<VirtualPointer> Open();
    ~VirtualPointer();

    // layout: the output layout's size in surface units (the output's
    // pixels over its scale).
    void MoveTo(int x, int y, int layoutWidth, int layoutHeight);
    void Press(bool down);
    void Click(int x, int y, int layoutWidth, int layoutHeight);

private:
    VirtualPointer() = default;
    void Done();
    wl_display* display_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    std::uint32_t time_ = 1;
};

}  // namespace zkbd_test
