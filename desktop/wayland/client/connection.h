// The program's connection to the Wayland compositor: the globals the
// keyboard uses (compositor, shared memory, the seat, the outputs and their
// scales, the layer shell, the virtual keyboard manager, xdg-shell), and the
// seat's pointer and touch turned into the pen of the surface under them.
// The program's loop polls Fd() and calls Dispatch().
#pragma once

#include <wayland-client.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"

struct zwlr_layer_shell_v1;
struct zwp_virtual_keyboard_manager_v1;
struct xdg_wm_base;

namespace desktop::wayland {

class PixelSurface;

struct Output {
    wl_output* output = nullptr;
    std::uint32_t name = 0;
    int scale = 1;
    int width = 0, height = 0;  // the current mode, in pixels
};

class Connection {
public:
    // Connects to displayName (null: $WAYLAND_DISPLAY) and waits for the
    // globals. Null with the reason when there is no compositor or it lacks
    // wl_compositor, wl_shm or a seat.
    static std::unique_ptr<Connection> Open(const char* displayName, std::string* error);
    ~Connection();

    // What to poll for input.
    int Fd() const { return wl_display_get_fd(display_); }
    // Handles what the compositor sent, waiting at most waitMilliseconds
    // for it (0: only what is there), and sends what is queued. False when
    // the connection is lost or the compositor reported an error.
    bool Dispatch(int waitMilliseconds = 0);
    // Sends what is queued and waits until the compositor has handled it.
    bool Roundtrip();
    bool Flush();

    // What the compositor offers.
    bool HasLayerShell() const { return layerShell_ != nullptr; }
    bool HasVirtualKeyboard() const { return keyboardManager_ != nullptr; }
    bool HasXdgShell() const { return wmBase_ != nullptr; }
    // The seat has a pointer or a touch screen now.
    bool HasPointer() const { return pointer_ != nullptr; }
    bool HasTouch() const { return touch_ != nullptr; }
    // The surface under the pointer, null when none of ours.
    const PixelSurface* PointerFocus() const { return pointerFocus_; }
    // The first output's size in surface units (its mode over its scale),
    // {0, 0} before the compositor told it: what the keyboard may span.
    SIZE OutputSize() const;
    // The largest scale of the outputs (1 when none is known).
    int LargestScale() const;
    int ScaleOf(wl_output* output) const;

    wl_display* Display() const { return display_; }
    wl_compositor* Compositor() const { return compositor_; }
    wl_shm* Shm() const { return shm_; }
    wl_seat* Seat() const { return seat_; }
    zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
    zwp_virtual_keyboard_manager_v1* KeyboardManager() const { return keyboardManager_; }
    xdg_wm_base* WmBase() const { return wmBase_; }

    // The surfaces whose pen and scale the connection follows.
    void Add(PixelSurface* surface);
    void Remove(PixelSurface* surface);

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

private:
    Connection() = default;
    friend struct ConnectionEvents;
    PixelSurface* Known(wl_surface* surface) const;
    void OutputsChanged();

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_touch* touch_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboardManager_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::vector<PixelSurface*> surfaces_;

    // The pen: the pointer's left button, or the first finger.
    PixelSurface* pointerFocus_ = nullptr;
    wl_fixed_t pointerX_ = 0, pointerY_ = 0;
    bool buttonDown_ = false;
    PixelSurface* touchFocus_ = nullptr;
    std::int32_t touchId_ = -1;
    wl_fixed_t touchX_ = 0, touchY_ = 0;
};

}  // namespace desktop::wayland
