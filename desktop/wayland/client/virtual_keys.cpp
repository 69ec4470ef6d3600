/*
 * Turns characters and device virtual keys into virtual keyboard requests against a keymap from
 * MakeKeymap. Characters are looked up in plan_, and Ensure replaces the keymap first when one is
 * missing; virtual keys are mapped to a keycode that is remembered until their release. Open sends
 * a keymap before it hands the object out, as the protocol requires ahead of key and modifier
 * requests. Held keycodes, held virtual keys and modifier flags all refer to the current keymap,
 * so replacing it has to settle them too.
 */
#include "desktop/wayland/client/virtual_keys.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/window/messages.h"
#include "virtual-keyboard-client-protocol.h"

namespace desktop::wayland {

namespace {

constexpr std::uint32_t kKeymapFormatXkbV1 = 1;  // wl_keyboard.keymap_format.xkb_v1
constexpr std::uint32_t kReleased = 0, kPressed = 1;

// MakeKeymap takes UTF-16 while characters_ is kept in UTF-32. U+1F600 leaves 0xF600 after the
// subtraction and becomes the pair 0xD83D 0xDE00.
std::u16string Utf16(const std::u32string& text) {
    std::u16string out;
    for (char32_t c : text) {
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// The keymap in an anonymous file, sealed so the compositor may trust its
// size; -1 when it could not be made.
int KeymapFile(const std::string& text) {
    int fd = memfd_create("zkbd-keymap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return -1;
    const std::size_t size = text.size() + 1;  // with its terminating NUL
    std::size_t done = 0;
    // write may take only part of the text, so each round goes on from what is done.
    while (done < size) {
        ssize_t n = write(fd, text.c_str() + done, size - done);
        if (n <= 0) {
            close(fd);
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    // The seals come after the writing, since F_SEAL_WRITE would make write fail; F_SEAL_SEAL then
    // fixes the set of seals.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    return fd;
}

}  // namespace

std::unique_ptr<VirtualKeys> VirtualKeys::Open(Connection& connection, std::u16string_view characters,
                                               std::string* error) {
    if (!connection.HasVirtualKeyboard()) {
        if (error) *error = "the Wayland compositor has no virtual keyboard (zwp_virtual_keyboard_manager_v1) to type with";
        return nullptr;
    }
    std::unique_ptr<VirtualKeys> k(new VirtualKeys(connection));
    k->keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(connection.KeyboardManager(),
                                                                           connection.Seat());
    // On failure the destructor still destroys the keyboard; ReleaseAll sends nothing then,
    // because no key or modifier has been set.
    if (!k->UseKeymap(DecodeUtf16(characters), error)) return nullptr;
    return k;
}

VirtualKeys::~VirtualKeys() {
    if (!keyboard_) return;
    ReleaseAll();
    zwp_virtual_keyboard_v1_destroy(keyboard_);
    connection_.Flush();
}

// The plan and its file are made before anything is sent, so a failure in either leaves the old
// keymap, its plan and the held keys as they were. A false from the last Flush comes after the
// switch.
bool VirtualKeys::UseKeymap(const std::u32string& characters, std::string* error) {
    auto plan = MakeKeymap(Utf16(characters), error);
    if (!plan) return false;
    int fd = KeymapFile(plan->text);
    if (fd < 0) {
        if (error) *error = "no memory for the keymap";
        return false;
    }
    // Keys go up on the keymap they went down on; modifiers held carry over.
    for (std::uint32_t keycode : std::set<std::uint32_t>(down_)) Press(keycode, false);
    pressed_.clear();
    zwp_virtual_keyboard_v1_keymap(keyboard_, kKeymapFormatXkbV1, fd, static_cast<std::uint32_t>(plan->text.size() + 1));
    close(fd);  // the request carries its own copy
    plan_ = std::move(*plan);
    characters_ = characters;
    ++keymapsSent_;
    // The masks come from plan_, so this has to follow its replacement: the same modifier may have
    // another bit in the new keymap.
    if (shift_ || control_) SendModifiers();
    return connection_.Flush();
}

// Compares the two as sets, so order and repeats do not count: "aab" against "ba" sends nothing.
// characters_ also holds what Ensure added, so the bare key map's set differs after such an
// addition and the keymap is made again.
bool VirtualKeys::SetCharacters(std::u16string_view characters, std::string* error) {
    std::u32string wanted = DecodeUtf16(characters);
    std::u32string a = wanted, b = characters_;
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    std::sort(b.begin(), b.end());
    b.erase(std::unique(b.begin(), b.end()), b.end());
    if (a == b) return true;
    return UseKeymap(wanted, error);
}

// True does not promise a key for each character: one without a keysym ends up in the plan's
// leftOut, its keycode stays 0 and Character returns false for it. Control characters are passed
// over here, as Character handles them by fixed keys or refuses them.
bool VirtualKeys::Ensure(const std::u32string& characters) {
    std::u32string missing;
    for (char32_t c : characters)
        if (c >= 0x20 && c != 0x7F && !plan_.KeycodeOf(c) && missing.find(c) == std::u32string::npos) missing += c;
    if (missing.empty()) return true;
    std::u32string all = characters_ + missing;
    std::string error;
    return UseKeymap(all, &error);
}

// Milliseconds cut to the 32 bits the protocol carries; they wrap after about 49.7 days, so only
// differences between them mean anything.
std::uint32_t VirtualKeys::Now() const {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool VirtualKeys::Press(std::uint32_t keycode, bool down) {
    // XKB keycodes are evdev codes plus 8 and the request wants the evdev one, so keycode 9 goes
    // out as 1. Anything below 8, including the 0 that means no key, would wrap around in the
    // subtraction.
    if (keycode < 8) return false;
    zwp_virtual_keyboard_v1_key(keyboard_, Now(), keycode - 8, down ? kPressed : kReleased);
    if (down)
        down_.insert(keycode);
    else
        down_.erase(keycode);
    return connection_.Flush();
}

void VirtualKeys::SendModifiers() {
    std::uint32_t mods = (shift_ ? plan_.shiftMask : 0) | (control_ ? plan_.controlMask : 0);
    zwp_virtual_keyboard_v1_modifiers(keyboard_, mods, 0, 0, 0);
    connection_.Flush();
}

bool VirtualKeys::Character(char32_t c) {
    std::uint32_t keycode = 0;
    switch (c) {
    case U'\r':
    case U'\n': keycode = plan_.Fixed(FixedKey::Return); break;
    case U'\t': keycode = plan_.Fixed(FixedKey::Tab); break;
    case U'\b': keycode = plan_.Fixed(FixedKey::BackSpace); break;
    case 0x1B: keycode = plan_.Fixed(FixedKey::Escape); break;
    case 0x7F: keycode = plan_.Fixed(FixedKey::Delete); break;
    default:
        if (c < 0x20) return false;
        if (!Ensure(std::u32string(1, c))) return false;
        keycode = plan_.KeycodeOf(c);
    }
    if (!keycode) return false;
    return Press(keycode, true) && Press(keycode, false);
}

// A high surrogate is only stored, and true then means accepted, not typed. 0xD83D followed by
// 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A low one with nothing stored fails, and
// any other character drops a half that was waiting.
bool VirtualKeys::Character(char16_t c) {
    if (c >= 0xD800 && c <= 0xDBFF) {
        highSurrogate_ = c;
        return true;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) {
        char16_t high = highSurrogate_;
        highSurrogate_ = 0;
        if (!high) return false;
        return Character(static_cast<char32_t>(0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00)));
    }
    highSurrogate_ = 0;
    return Character(static_cast<char32_t>(c));
}

bool VirtualKeys::Text(std::u16string_view text) {
    std::u32string chars = DecodeUtf16(text);
    // One new keymap for the whole text, not one per new character.
    if (!Ensure(chars)) return false;
    bool ok = true;
    // Character stands left of the && so that the remaining characters are still typed after one
    // has failed.
    for (char32_t c : chars) ok = Character(c) && ok;
    return ok;
}

std::uint32_t VirtualKeys::KeycodeOfVirtualKey(BYTE vk) const {
    switch (vk) {
    case VK_BACK: return plan_.Fixed(FixedKey::BackSpace);
    case VK_TAB: return plan_.Fixed(FixedKey::Tab);
    case VK_RETURN: return plan_.Fixed(FixedKey::Return);
    case VK_ESCAPE: return plan_.Fixed(FixedKey::Escape);
    case VK_DELETE: return plan_.Fixed(FixedKey::Delete);
    case VK_HOME: return plan_.Fixed(FixedKey::Home);
    case VK_END: return plan_.Fixed(FixedKey::End);
    case VK_LEFT: return plan_.Fixed(FixedKey::Left);
    case VK_UP: return plan_.Fixed(FixedKey::Up);
    case VK_RIGHT: return plan_.Fixed(FixedKey::Right);
    case VK_DOWN: return plan_.Fixed(FixedKey::Down);
    case VK_SPACE: return plan_.KeycodeOf(U' ');
    default: break;
    }
    // Digits and letters have virtual key codes equal to their ASCII capitals and digits, so 0x41
    // looks up 'a'.
    if (vk >= '0' && vk <= '9') return plan_.KeycodeOf(static_cast<char32_t>(vk));
    if (vk >= 'A' && vk <= 'Z') {
        // With Shift the capital's key, where the key map has it.
        if (shift_ && plan_.KeycodeOf(static_cast<char32_t>(vk))) return plan_.KeycodeOf(static_cast<char32_t>(vk));
        return plan_.KeycodeOf(static_cast<char32_t>(vk - 'A' + 'a'));
    }
    return 0;
}

bool VirtualKeys::Key(BYTE vk, bool up) {
    switch (vk) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
        shift_ = !up;
        SendModifiers();
        return true;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        control_ = !up;
        SendModifiers();
        return true;
    default: break;
    }
    if (up) {
        // The key that went down goes up, whatever Shift did meanwhile.
        auto it = pressed_.find(vk);
        // No entry means the key never went down, or that UseKeymap or ReleaseAll has already let
        // it go. Nothing is sent, and the result only tells whether the keymap has such a key.
        if (it == pressed_.end()) return KeycodeOfVirtualKey(vk) != 0;
        std::uint32_t keycode = it->second;
        pressed_.erase(it);
        return Press(keycode, false);
    }
    std::uint32_t keycode = KeycodeOfVirtualKey(vk);
    if (!keycode) return false;
    pressed_[vk] = keycode;
    return Press(keycode, true);
}

bool VirtualKeys::Tap(BYTE vk, bool shift, bool control) {
    const bool oldShift = shift_, oldControl = control_;
    shift_ = shift;
    control_ = control;
    if (shift_ != oldShift || control_ != oldControl) SendModifiers();
    bool ok = Key(vk, false) && Key(vk, true);
    // Worked out again after the key, because Key itself changes shift_ or control_ when vk is a
    // modifier. With Shift held and a tap without it, the modifiers are sent cleared before the
    // key and set again after it.
    const bool changed = shift_ != oldShift || control_ != oldControl;
    shift_ = oldShift;
    control_ = oldControl;
    if (changed) SendModifiers();
    return ok;
}

void VirtualKeys::ReleaseAll() {
    for (std::uint32_t keycode : std::set<std::uint32_t>(down_)) Press(keycode, false);
    pressed_.clear();
    if (shift_ || control_) {
        shift_ = control_ = false;
        if (keymapsSent_ > 0) SendModifiers();
    }
}

}  // namespace desktop::wayland
