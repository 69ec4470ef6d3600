// Typing into the focused Wayland application: the input method's keys
// and characters through the virtual keyboard (its keymap made of the
// current key map's characters), except while the options window has the
// keyboard focus, when the typing goes to the device's own edit fields.
#pragma once

#include <wayland-client.h>

#include <functional>
#include <memory>
#include <string>

#include "desktop/wayland/client/connection.h"
#include "desktop/wayland/client/virtual_keys.h"
#include "platform/sip/key_output.h"

namespace desktop {

class WaylandKeys : public platform::KeyOutput {
public:
    // Null with the reason when the compositor has no virtual keyboard.
    static std::unique_ptr<WaylandKeys> Open(wayland::Connection& connection, std::u16string_view characters,
                                             std::string* error);
    ~WaylandKeys() override;

    // Typing goes to the device while this says the focused surface is one
    // of its own windows.
    void SetDeviceFocusTest(std::function<bool(const wl_surface*)> isDeviceSurface) {
        isDeviceSurface_ = std::move(isDeviceSurface);
    }
    // A new key map (a language switch): the keymap is made again when its
    // characters differ.
    void SetCharacters(std::u16string_view characters);

    bool TakesTyping() override;
    bool Key(BYTE virtualKey, bool up) override;
    bool Character(char16_t c) override;
    void ReleaseAll() { keys_->ReleaseAll(); }
    int KeymapsSent() const { return keys_->KeymapsSent(); }

    WaylandKeys(const WaylandKeys&) = delete;
    WaylandKeys& operator=(const WaylandKeys&) = delete;

private:
    explicit WaylandKeys(wayland::Connection& connection) : connection_(connection) {}
    friend struct FocusEvents;

    wayland::Connection& connection_;
    std::unique_ptr<wayland::VirtualKeys> keys_;
    wl_keyboard* keyboard_ = nullptr;  // only to see where the keyboard focus is
    wl_surface* focus_ = nullptr;
    std::function<bool(const wl_surface*)> isDeviceSurface_;
};

}  // namespace desktop
