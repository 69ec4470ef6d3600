/*
 * Types through a VirtualKeys and listens on the seat's wl_keyboard only to learn where the focus
 * is. Enter and Leave keep focus_ up to date, and TakesTyping checks it against the caller's
 * isDeviceSurface_. Open must create the virtual keyboard before it asks the seat for one, and its
 * listener holds the object's raw pointer.
 */
#include "desktop/wayland_app/wayland_keys.h"

#include <unistd.h>

#include <iostream>

namespace desktop {

struct FocusEvents {
    // The descriptor belongs to the receiver, so it is closed even though the keymap is not read;
    // otherwise each keymap event would leak one.
    static void Keymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) { close(fd); }
    static void Enter(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
        static_cast<WaylandKeys*>(data)->focus_ = surface;
    }
    static void Leave(void* data, wl_keyboard*, std::uint32_t, wl_surface* surface) {
        auto* self = static_cast<WaylandKeys*>(data);
        // A Leave for another surface must not wipe out the focus that is recorded now.
        if (self->focus_ == surface) self->focus_ = nullptr;
    }
    // Empty but needed, because libwayland aborts when an event meets a null listener slot.
    static void Key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
    static void Modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                          std::uint32_t) {}
    static void RepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
};

namespace {
const wl_keyboard_listener kFocus = {FocusEvents::Keymap, FocusEvents::Enter,     FocusEvents::Leave,
                                     FocusEvents::Key,    FocusEvents::Modifiers, FocusEvents::RepeatInfo};
}  // namespace

std::unique_ptr<WaylandKeys> WaylandKeys::Open(wayland::Connection& connection, std::u16string_view characters,
                                               std::string* error) {
    std::unique_ptr<WaylandKeys> keys(new WaylandKeys(connection));
    keys->keys_ = wayland::VirtualKeys::Open(connection, characters, error);
    if (!keys->keys_) return nullptr;
    // Our virtual keyboard gives the seat a keyboard (a headless one has
    // none before): only then may the focus be asked for.
    connection.Roundtrip();
    keys->keyboard_ = wl_seat_get_keyboard(connection.Seat());
    wl_keyboard_add_listener(keys->keyboard_, &kFocus, keys.get());
    return keys;
}

WaylandKeys::~WaylandKeys() {
    if (keyboard_) wl_keyboard_destroy(keyboard_);
}

// A failure is reported and not passed on to the caller.
void WaylandKeys::SetCharacters(std::u16string_view characters) {
    std::string error;
    if (!keys_->SetCharacters(characters, &error))
        std::cerr << "zkbd-desktop: the keymap of the new key map could not be made: " << error << "\n";
}

// Only a focus known to be on a device surface gives false. Without a callback, or with no surface
// of this client focused, typing is allowed.
bool WaylandKeys::TakesTyping() { return !(isDeviceSurface_ && focus_ && isDeviceSurface_(focus_)); }

bool WaylandKeys::Key(BYTE virtualKey, bool up) {
    const bool ok = keys_->Key(virtualKey, up);
    connection_.Flush();
    return ok;
}

bool WaylandKeys::Character(char16_t c) {
    const bool ok = keys_->Character(c);
    connection_.Flush();
    return ok;
}

}  // namespace desktop
