// Typing into the focused Wayland application through a virtual keyboard
// (zwp_virtual_keyboard_v1) with a keymap of our own: every character of the
// current key map on a key of its own, so each arrives exactly, whatever
// keymap the user's hardware keyboard has; Shift and Ctrl as modifiers, so
// Ctrl+c reaches a terminal as Control and c. A character the keymap lacks
// (an Fx text's, a calculator result's) is added to it before it is typed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "desktop/wayland/client/connection.h"
#include "desktop/wayland/keymap/keymap_text.h"
#include "platform/base/types.h"

struct zwp_virtual_keyboard_v1;

namespace desktop::wayland {

class VirtualKeys {
public:
    // characters: what the current key map can type (UTF-16). Null with the
    // reason when the compositor has no virtual keyboard manager or the
    // keymap could not be made.
    static std::unique_ptr<VirtualKeys> Open(Connection& connection, std::u16string_view characters,
                                             std::string* error);
    ~VirtualKeys();

    // A new key map (a language switch): the keymap is made again when the
    // set differs. Keys still down are let go first.
    bool SetCharacters(std::u16string_view characters, std::string* error);

    // One character pressed and let go. A surrogate pair comes as two calls;
    // '\r' and '\n' are Return, '\t' Tab, '\b' BackSpace, 0x1B Escape.
    bool Character(char16_t c);
    bool Character(char32_t c);
    // A whole text (an Fx text, a result), each character as above.
    bool Text(std::u16string_view text);

    // A device virtual key goes down or up. VK_SHIFT and VK_CONTROL (and
    // their left and right forms) change the modifiers the following keys
    // carry; letters, digits, space and the editing keys press their key.
    // False for a key the keymap has none for.
    bool Key(BYTE virtualKey, bool up);
    // A virtual key pressed and let go with Shift and Ctrl as given.
    bool Tap(BYTE virtualKey, bool shift, bool control);

    // Lets go every key and modifier still down (hiding, quitting).
    void ReleaseAll();

    const KeymapPlan& Plan() const { return plan_; }
    // Keymaps handed over so far (1 after Open).
    int KeymapsSent() const { return keymapsSent_; }

    VirtualKeys(const VirtualKeys&) = delete;
    VirtualKeys& operator=(const VirtualKeys&) = delete;

private:
    explicit VirtualKeys(Connection& connection) : connection_(connection) {}
    bool UseKeymap(const std::u32string& characters, std::string* error);
    bool Ensure(const std::u32string& characters);
    bool Press(std::uint32_t keycode, bool down);
    void SendModifiers();
    std::uint32_t KeycodeOfVirtualKey(BYTE virtualKey) const;
    std::uint32_t Now() const;

    Connection& connection_;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    KeymapPlan plan_;
    std::u32string characters_;  // what the keymap was made for
    std::set<std::uint32_t> down_;
    std::map<BYTE, std::uint32_t> pressed_;  // virtual keys down, by their keycode
    bool shift_ = false, control_ = false;
    char16_t highSurrogate_ = 0;
    int keymapsSent_ = 0;
};

}  // namespace desktop::wayland
