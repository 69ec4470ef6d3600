// Typing into the desktop's focused application through the XTEST
// extension: each character as the key and level the server's map has for
// it, or on a spare keycode bound for as long as the key takes, after which
// that keycode gets back exactly the symbols it had. Virtual keys press and
// let go the desktop's own keys (Shift, Ctrl, arrows, F1 ...).
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "desktop/keys/keymap_rule.h"
#include "platform/sip/key_output.h"

namespace desktop {

class XTestKeys : public platform::KeyOutput {
public:
    // Null with the reason when the server has no XTEST.
    static std::unique_ptr<XTestKeys> Open(Display* display, std::string* error);
    ~XTestKeys() override;

    // Typing goes to the device instead while this says one of its own
    // windows has the focus.
    void SetDeviceFocusTest(std::function<bool(::Window)> isDeviceWindow) { isDeviceWindow_ = std::move(isDeviceWindow); }

    bool TakesTyping() override;
    bool Key(BYTE virtualKey, bool up) override;
    bool Character(char16_t c) override;

    // The server's map changed (MappingNotify): read it again before the
    // next key, unless the change is one of ours.
    void MapChanged() { mapStale_ = true; }
    // Gives spare keycodes whose time is up their symbols back; called by
    // the loop every frame. all: every one, now (hiding, quitting).
    void GiveBackSpares(bool all = false);
    // Lets go every key still held down.
    void ReleaseAll();
    // Spare keycodes bound now (for the loop: it waits less while any is).
    bool HoldsSpares() const { return !bound_.empty(); }

    XTestKeys(const XTestKeys&) = delete;
    XTestKeys& operator=(const XTestKeys&) = delete;

private:
    explicit XTestKeys(Display* display) : display_(display) {}
    void ReadMap();
    bool Fake(int keycode, bool down);
    // The keycode and level for keysym, binding a spare keycode when the map
    // has none; keycode 0 when none is free.
    KeyChoice KeyFor(KeySym keysym, KeySym unicodeKeysym);
    bool Tap(const KeyChoice& choice);
    // The keycode of a modifier's keysym (Shift_L, Control_L), 0 when none.
    int ModifierKeycode(KeySym keysym);

    struct Bound {
        KeySym keysym = 0;
        std::vector<KeySym> original;  // the symbols the keycode had
        std::chrono::steady_clock::time_point until;
    };

    Display* display_;
    KeyboardMap map_;
    bool mapStale_ = true;
    std::map<int, Bound> bound_;      // spare keycodes bound now
    std::vector<int> spareOrder_;     // spare keycodes, next to use first
    std::map<BYTE, int> held_;        // virtual keys held down, by keycode
    std::function<bool(::Window)> isDeviceWindow_;
};

}  // namespace desktop
