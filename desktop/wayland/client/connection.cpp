/*
 * Connects to a Wayland compositor, collects the globals it offers and turns pointer and touch
 * input into pen events for registered PixelSurface objects. Open makes two roundtrips, during
 * which the static listeners in ConnectionEvents fill in the Connection they get as data. After
 * that the program calls Dispatch from its loop, which reads the socket, runs the listeners and
 * lets surfaces draw frames they held back. Surfaces join and leave through Add and Remove, and
 * input for a surface outside that list is dropped. Pointer and touch keep separate focus,
 * position and pressed state.
 */
#include "desktop/wayland/client/connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "desktop/wayland/client/pixel_surface.h"
#include "virtual-keyboard-client-protocol.h"
#include "wlr-layer-shell-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace desktop::wayland {

namespace {
constexpr std::uint32_t kLeftButton = 0x110;  // BTN_LEFT of linux/input-event-codes.h
}

// The listener tables and their callbacks. libwayland keeps the address of a table, so these are
// static constants. It also aborts on an event whose entry is null, which is why events of no
// interest still have empty functions.
struct ConnectionEvents {
    // ---- registry
    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto* c = static_cast<Connection*>(data);
        // Binds the lower of the version offered and the highest one handled here: an offer of 7
        // with a most of 5 binds 5. Asking for more than is offered is a protocol error.
        auto bind = [&](const wl_interface* i, std::uint32_t most) {
            return wl_registry_bind(registry, name, i, std::min(version, most));
        };
        // A compositor older than version 4 is passed over, and Open then reports it as lacking.
        if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4) {
            c->compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            c->shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !c->seat_) {
            // The first seat is kept. A second one would otherwise overwrite it and mix its
            // devices into the same pointer and touch state.
            c->seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
            // The listener is set before control returns to libwayland, so the capabilities the
            // seat sends on binding are not missed.
            wl_seat_add_listener(c->seat_, &kSeatEvents, c);
        } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
            // Version 2 is required because it brought the scale and done events used below. Each
            // Output has its own allocation, so its address holds while the vector grows.
            auto o = std::make_unique<Output>();
            o->name = name;
            o->output = static_cast<wl_output*>(bind(&wl_output_interface, 2));
            wl_output_add_listener(o->output, &kOutputEvents, c);
            c->outputs_.push_back(std::move(o));
        } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
            c->layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 1));
        } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
            c->keyboardManager_ = static_cast<zwp_virtual_keyboard_manager_v1*>(
                bind(&zwp_virtual_keyboard_manager_v1_interface, 1));
        } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
            c->wmBase_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 1));
            xdg_wm_base_add_listener(c->wmBase_, &kWmBaseEvents, c);
        }
    }
    static void GlobalRemove(void* data, wl_registry*, std::uint32_t name) {
        auto* c = static_cast<Connection*>(data);
        // The event carries just the global's number, so it is compared with the one stored at
        // binding. The removal of a global that is not an output ends here without effect.
        auto it = std::find_if(c->outputs_.begin(), c->outputs_.end(), [&](auto& o) { return o->name == name; });
        if (it == c->outputs_.end()) return;
        wl_output_destroy((*it)->output);
        c->outputs_.erase(it);
        // Surfaces that took their scale from the lost output have to work it out again.
        c->OutputsChanged();
    }
    static constexpr wl_registry_listener kRegistryEvents = {Global, GlobalRemove};

    // ---- outputs
    static Output* Find(Connection* c, wl_output* output) {
        for (auto& o : c->outputs_)
            if (o->output == output) return o.get();
        return nullptr;
    }
    static void Geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         const char*, const char*, std::int32_t) {}
    static void Mode(void* data, wl_output* output, std::uint32_t flags, std::int32_t width, std::int32_t height,
                     std::int32_t) {
        // An output may list modes it is not using; those must not replace the current size.
        if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
        if (Output* o = Find(static_cast<Connection*>(data), output)) {
            o->width = width;
            o->height = height;
        }
    }
    // Done ends a group of output events, so surfaces see a new mode and scale together and not
    // half of the change.
    static void Done(void* data, wl_output*) { static_cast<Connection*>(data)->OutputsChanged(); }
    static void Scale(void* data, wl_output* output, std::int32_t factor) {
        // At least 1, because OutputSize divides by it.
        if (Output* o = Find(static_cast<Connection*>(data), output)) o->scale = std::max(1, factor);
    }
    static void Name(void*, wl_output*, const char*) {}
    static void Description(void*, wl_output*, const char*) {}
    static constexpr wl_output_listener kOutputEvents = {Geometry, Mode, Done, Scale, Name, Description};

    // ---- xdg-shell asks whether we live
    static void Ping(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
    static constexpr xdg_wm_base_listener kWmBaseEvents = {Ping};

    // ---- seat
    static void Capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
        // The seat sends its full set of abilities whenever it changes. Comparing it with the
        // objects already held makes a repeated set harmless and creates or releases just what
        // changed.
        auto* c = static_cast<Connection*>(data);
        if ((caps & WL_SEAT_CAPABILITY_POINTER) && !c->pointer_) {
            c->pointer_ = wl_seat_get_pointer(seat);
            wl_pointer_add_listener(c->pointer_, &kPointerEvents, c);
        } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && c->pointer_) {
            wl_pointer_release(c->pointer_);
            // Focus and button state go with the device, so a pointer plugged in later starts with
            // nothing pressed.
            c->pointer_ = nullptr;
            c->pointerFocus_ = nullptr;
            c->buttonDown_ = false;
        }
        if ((caps & WL_SEAT_CAPABILITY_TOUCH) && !c->touch_) {
            c->touch_ = wl_seat_get_touch(seat);
            wl_touch_add_listener(c->touch_, &kTouchEvents, c);
        } else if (!(caps & WL_SEAT_CAPABILITY_TOUCH) && c->touch_) {
            wl_touch_release(c->touch_);
            c->touch_ = nullptr;
            c->touchFocus_ = nullptr;
            c->touchId_ = -1;
        }
    }
    static void SeatName(void*, wl_seat*, const char*) {}
    static constexpr wl_seat_listener kSeatEvents = {Capabilities, SeatName};

    // ---- pointer: the left button is the pen
    static void PointerEnter(void* data, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        auto* c = static_cast<Connection*>(data);
        // Null for a surface that is not registered, which makes the motion and button events that
        // follow do nothing.
        c->pointerFocus_ = c->Known(surface);
        // Kept as wl_fixed_t, in 1/256 of a unit: 10.5 is 2688. Button events carry no position,
        // so they use this one.
        c->pointerX_ = x;
        c->pointerY_ = y;
    }
    static void PointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
        auto* c = static_cast<Connection*>(data);
        // Leaving with the button held ends the stroke at the last known position, since the
        // surface will not see the release.
        if (c->buttonDown_ && c->pointerFocus_) c->pointerFocus_->Pen(platform::PenKind::Up, c->pointerX_, c->pointerY_);
        c->buttonDown_ = false;
        c->pointerFocus_ = nullptr;
    }
    static void Motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
        auto* c = static_cast<Connection*>(data);
        c->pointerX_ = x;
        c->pointerY_ = y;
        // Motion without the button is just remembered: the pen reports no hovering.
        if (c->buttonDown_ && c->pointerFocus_) c->pointerFocus_->Pen(platform::PenKind::Move, x, y);
    }
    static void Button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t button,
                       std::uint32_t state) {
        auto* c = static_cast<Connection*>(data);
        if (button != kLeftButton || !c->pointerFocus_) return;
        const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
        // Drops a release whose press was not taken here, so a surface does not get an Up without
        // its Down.
        if (down == c->buttonDown_) return;
        c->buttonDown_ = down;
        c->pointerFocus_->Pen(down ? platform::PenKind::Down : platform::PenKind::Up, c->pointerX_, c->pointerY_);
    }
    static void Axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
    static void Frame(void*, wl_pointer*) {}
    static void AxisSource(void*, wl_pointer*, std::uint32_t) {}
    static void AxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
    static void AxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
    static void AxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
    static constexpr wl_pointer_listener kPointerEvents = {PointerEnter, PointerLeave, Motion,       Button,      Axis,
                                                           Frame,        AxisSource,   AxisStop,     AxisDiscrete,
                                                           AxisValue120};

    // ---- touch: the first finger is the pen, others are left alone
    static void TouchDown(void* data, wl_touch*, std::uint32_t, std::uint32_t, wl_surface* surface, std::int32_t id,
                          wl_fixed_t x, wl_fixed_t y) {
        auto* c = static_cast<Connection*>(data);
        // A touchId_ of 0 or more means that a finger already acts as the pen; further fingers are
        // ignored until it lifts.
        if (c->touchId_ >= 0) return;
        c->touchFocus_ = c->Known(surface);
        if (!c->touchFocus_) return;
        // Set after the surface is known, so a finger that lands elsewhere does not block the next
        // one.
        c->touchId_ = id;
        c->touchX_ = x;
        c->touchY_ = y;
        c->touchFocus_->Pen(platform::PenKind::Down, x, y);
    }
    static void TouchUp(void* data, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t id) {
        auto* c = static_cast<Connection*>(data);
        // Fingers that were not taken as the pen end here, as their id differs.
        if (id != c->touchId_) return;
        // The protocol gives no position when a finger lifts, so the last one is used.
        if (c->touchFocus_) c->touchFocus_->Pen(platform::PenKind::Up, c->touchX_, c->touchY_);
        c->touchId_ = -1;
        c->touchFocus_ = nullptr;
    }
    static void TouchMotion(void* data, wl_touch*, std::uint32_t, std::int32_t id, wl_fixed_t x, wl_fixed_t y) {
        auto* c = static_cast<Connection*>(data);
        if (id != c->touchId_ || !c->touchFocus_) return;
        c->touchX_ = x;
        c->touchY_ = y;
        c->touchFocus_->Pen(platform::PenKind::Move, x, y);
    }
    static void TouchFrame(void*, wl_touch*) {}
    // A cancel names no finger, so the held id is passed in to get through TouchUp's check. The
    // surface sees an ordinary Up. With no finger held, both ids are -1 and the focus is null, so
    // nothing is sent.
    static void TouchCancel(void* data, wl_touch* touch) { TouchUp(data, touch, 0, 0, static_cast<Connection*>(data)->touchId_); }
    static void Shape(void*, wl_touch*, std::int32_t, wl_fixed_t, wl_fixed_t) {}
    static void Orientation(void*, wl_touch*, std::int32_t, wl_fixed_t) {}
    static constexpr wl_touch_listener kTouchEvents = {TouchDown,  TouchUp, TouchMotion, TouchFrame,
                                                       TouchCancel, Shape,  Orientation};
};

std::unique_ptr<Connection> Connection::Open(const char* displayName, std::string* error) {
    // On the heap from the start, because the listeners keep its raw address. An early return
    // below destroys it, and the destructor closes whatever was opened.
    std::unique_ptr<Connection> c(new Connection);
    // A null name makes libwayland use WAYLAND_DISPLAY.
    c->display_ = wl_display_connect(displayName);
    if (!c->display_) {
        if (error) *error = "no Wayland compositor answers (WAYLAND_DISPLAY is not set or its socket is gone)";
        return nullptr;
    }
    c->registry_ = wl_display_get_registry(c->display_);
    wl_registry_add_listener(c->registry_, &ConnectionEvents::kRegistryEvents, c.get());
    // Globals, then what they send at once (outputs' modes, seat's abilities).
    if (wl_display_roundtrip(c->display_) < 0 || wl_display_roundtrip(c->display_) < 0) {
        if (error) *error = "the Wayland compositor closed the connection";
        return nullptr;
    }
    // These three are required. The layer shell, the virtual keyboard manager and xdg_wm_base may
    // still be null in a Connection that opened, so code that uses them has to check.
    if (!c->compositor_ || !c->shm_ || !c->seat_) {
        if (error) *error = "the Wayland compositor lacks wl_compositor 4, wl_shm or a seat";
        return nullptr;
    }
    return c;
}

// Proxies go before the display they belong to, and devices before their seat. Without a display
// nothing was created.
Connection::~Connection() {
    if (!display_) return;
    if (pointer_) wl_pointer_release(pointer_);
    if (touch_) wl_touch_release(touch_);
    for (auto& o : outputs_) wl_output_destroy(o->output);
    // At the bound version 1 neither this protocol nor the virtual keyboard manager has a destroy
    // request, so just the client's own proxy is freed.
    if (layerShell_) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell_));
    if (keyboardManager_) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(keyboardManager_));
    if (wmBase_) xdg_wm_base_destroy(wmBase_);
    if (seat_) wl_seat_destroy(seat_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    if (registry_) wl_registry_destroy(registry_);
    // The release requests above are merely buffered until a flush.
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

bool Connection::Dispatch(int waitMilliseconds) {
    // libwayland refuses to start a read while events are still queued, so those are dispatched
    // first. Once it agrees, each path below must either read or cancel, or another reader of the
    // display would wait for this one.
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) return false;
    }
    // EAGAIN means that the socket's buffer is full; the rest goes out with a later flush.
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display_);
        return false;
    }
    pollfd p{wl_display_get_fd(display_), POLLIN, 0};
    // A wait of 0 just looks, and a negative one waits without limit. A time-out, a signal or a
    // hang-up without data all lead to the cancel.
    if (poll(&p, 1, waitMilliseconds) > 0 && (p.revents & POLLIN)) {
        // Reading ends the announced read even when it fails, so there is no cancel on this path.
        if (wl_display_read_events(display_) < 0) return false;
    } else {
        wl_display_cancel_read(display_);
    }
    // The read only queued the events; the listeners run here.
    if (wl_display_dispatch_pending(display_) < 0) return false;
    // A buffer the compositor gave back lets a waiting frame through.
    for (PixelSurface* s : surfaces_) s->DrawPending();
    return Flush();
}

// Blocks until the compositor has handled the requests sent so far; listeners may run meanwhile.
bool Connection::Roundtrip() { return wl_display_roundtrip(display_) >= 0; }

bool Connection::Flush() {
    // A protocol error is final for the connection, so it is looked for before the flush, where a
    // full buffer counts as success.
    if (wl_display_get_error(display_) != 0) return false;
    return wl_display_flush(display_) >= 0 || errno == EAGAIN;
}

// The first output's size in logical units: a mode of 2880 x 1800 at scale 2 gives 1440 x 900. It
// is {0, 0} with no output or before its mode is known.
SIZE Connection::OutputSize() const {
    if (outputs_.empty() || outputs_.front()->width <= 0) return {0, 0};
    const Output& o = *outputs_.front();
    return {o.width / o.scale, o.height / o.scale};
}

int Connection::LargestScale() const {
    int scale = 1;
    for (auto& o : outputs_) scale = std::max(scale, o->scale);
    return scale;
}

int Connection::ScaleOf(wl_output* output) const {
    for (auto& o : outputs_)
        if (o->output == output) return o->scale;
    // An output that is unknown or already removed counts as unscaled.
    return 1;
}

// The list holds plain pointers that Dispatch and OutputsChanged call through, so a surface must
// be removed before it is destroyed. Neither loop allows the list to change while it runs.
void Connection::Add(PixelSurface* surface) { surfaces_.push_back(surface); }

// Forgets the surface in the input state too, without sending it an Up. The later release of the
// button or finger then no longer matches and is dropped.
void Connection::Remove(PixelSurface* surface) {
    std::erase(surfaces_, surface);
    if (pointerFocus_ == surface) {
        pointerFocus_ = nullptr;
        buttonDown_ = false;
    }
    if (touchFocus_ == surface) {
        touchFocus_ = nullptr;
        touchId_ = -1;
    }
}

PixelSurface* Connection::Known(wl_surface* surface) const {
    for (PixelSurface* s : surfaces_)
        if (s->Surface() == surface) return s;
    return nullptr;
}

void Connection::OutputsChanged() {
    for (PixelSurface* s : surfaces_) s->UpdateScale();
}

}  // namespace desktop::wayland
