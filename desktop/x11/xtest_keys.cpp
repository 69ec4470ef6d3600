#include "desktop/x11/xtest_keys.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <thread>

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;

// How long a spare keycode keeps its symbol after the key went up: the
// application reads the changed map when it takes the key event, which on a
// busy desktop can be a while after the server sent it.
constexpr auto kSpareHold = std::chrono::milliseconds(400);
// How many spare keycodes are used in turn, so that the next character
// never rebinds a keycode whose key an application has not read yet.
constexpr int kSpareKeycodes = 8;

constexpr KeySym kShiftL = 0xffe1, kControlL = 0xffe3;

bool IsModifierVk(BYTE vk) { return vk == 0x10 || vk == 0x11 || vk == 0x12 || (vk >= 0xA0 && vk <= 0xA5); }
bool IsShiftKey(BYTE vk) { return vk == 0x10 || vk == 0xA0 || vk == 0xA1; }

}  // namespace

std::unique_ptr<XTestKeys> XTestKeys::Open(Display* display, std::string* error) {
    int event = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &errorBase, &major, &minor)) {
        if (error) *error = "the X server has no XTEST extension, so the keyboard cannot type into other programs";
        return nullptr;
    }
    std::unique_ptr<XTestKeys> keys(new XTestKeys(display));
    keys->ReadMap();
    return keys;
}

XTestKeys::~XTestKeys() {
    ReleaseAll();
    GiveBackSpares(true);
}

void XTestKeys::ReadMap() {
    int minKeycode = 8, maxKeycode = 255, per = 0;
    XDisplayKeycodes(display_, &minKeycode, &maxKeycode);
    ::KeySym* syms = XGetKeyboardMapping(display_, static_cast<KeyCode>(minKeycode), maxKeycode - minKeycode + 1, &per);
    map_ = KeyboardMap{};
    map_.minKeycode = minKeycode;
    map_.perKeycode = per;
    if (syms) {
        map_.symbols.assign(syms, syms + static_cast<std::size_t>(maxKeycode - minKeycode + 1) * per);
        XFree(syms);
    }
    // Keycodes we hold bound count as spare, with their own symbols.
    for (const auto& [keycode, bound] : bound_)
        for (int i = 0; i < per && i < static_cast<int>(bound.original.size()); ++i)
            map_.symbols[static_cast<std::size_t>(keycode - minKeycode) * per + i] = bound.original[i];
    spareOrder_ = SpareKeycodes(map_, kSpareKeycodes);
    mapStale_ = false;
}

bool XTestKeys::TakesTyping() {
    if (!isDeviceWindow_) return true;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return !isDeviceWindow_(focus);
}

bool XTestKeys::Fake(int keycode, bool down) {
    if (keycode <= 0) return false;
    XTestFakeKeyEvent(display_, static_cast<unsigned>(keycode), down ? True : False, CurrentTime);
    return true;
}

int XTestKeys::ModifierKeycode(KeySym keysym) {
    if (mapStale_) ReadMap();
    const auto choice = FindKey(map_, keysym);
    return choice ? choice->keycode : 0;
}

KeyChoice XTestKeys::KeyFor(KeySym keysym, KeySym unicodeKeysym) {
    if (mapStale_) ReadMap();
    for (const auto& [keycode, bound] : bound_)
        if (bound.keysym == keysym) return KeyChoice{keycode, 0};
    if (auto choice = FindKey(map_, keysym)) return *choice;
    if (unicodeKeysym != kNoSymbol)
        if (auto choice = FindKey(map_, unicodeKeysym)) return *choice;
    // The least recently used spare keycode; when every one is still held,
    // the oldest is given back first.
    if (spareOrder_.empty()) return KeyChoice{};
    int keycode = 0;
    for (int candidate : spareOrder_)
        if (!bound_.count(candidate)) {
            keycode = candidate;
            break;
        }
    if (keycode == 0) {
        auto oldest = std::min_element(bound_.begin(), bound_.end(),
                                       [](const auto& a, const auto& b) { return a.second.until < b.second.until; });
        const auto wait = oldest->second.until - Clock::now();
        if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
        keycode = oldest->first;
        GiveBackSpares();
    }
    std::rotate(spareOrder_.begin(), std::find(spareOrder_.begin(), spareOrder_.end(), keycode) + 1,
                spareOrder_.end());
    Bound bound;
    bound.keysym = keysym;
    for (int i = 0; i < map_.perKeycode; ++i) bound.original.push_back(map_.At(keycode, i));
    bound.until = Clock::now() + kSpareHold;
    std::vector<::KeySym> syms(static_cast<std::size_t>(map_.perKeycode), keysym);
    XChangeKeyboardMapping(display_, keycode, map_.perKeycode, syms.data(), 1);
    bound_[keycode] = std::move(bound);
    // The map must have changed before the key comes.
    XSync(display_, False);
    return KeyChoice{keycode, 0};
}

void XTestKeys::GiveBackSpares(bool all) {
    const auto now = Clock::now();
    bool changed = false;
    for (auto it = bound_.begin(); it != bound_.end();) {
        const bool pressed = std::any_of(held_.begin(), held_.end(), [&](const auto& h) { return h.second == it->first; });
        if (!all && (it->second.until > now || pressed)) {
            ++it;
            continue;
        }
        std::vector<::KeySym> syms(it->second.original.begin(), it->second.original.end());
        XChangeKeyboardMapping(display_, it->first, static_cast<int>(syms.size()), syms.data(), 1);
        it = bound_.erase(it);
        changed = true;
    }
    if (changed) XSync(display_, False);
}

bool XTestKeys::Tap(const KeyChoice& choice) {
    if (choice.keycode == 0) return false;
    // Shift as the level needs it: pressed for level 1, let go for level 0
    // while a latched Shift is down, and put back as it was.
    const bool shiftHeld = std::any_of(held_.begin(), held_.end(), [](const auto& h) { return IsShiftKey(h.first); });
    const bool wantShift = choice.level == 1;
    const int shift = ModifierKeycode(kShiftL);
    int heldShift = 0;
    for (const auto& [vk, keycode] : held_)
        if (IsShiftKey(vk)) heldShift = keycode;
    if (wantShift && !shiftHeld) Fake(shift, true);
    if (!wantShift && shiftHeld) Fake(heldShift, false);
    Fake(choice.keycode, true);
    Fake(choice.keycode, false);
    if (wantShift && !shiftHeld) Fake(shift, false);
    if (!wantShift && shiftHeld) Fake(heldShift, true);
    auto it = bound_.find(choice.keycode);
    if (it != bound_.end()) it->second.until = Clock::now() + kSpareHold;
    XFlush(display_);
    return true;
}

bool XTestKeys::Character(char16_t c) {
    const KeySym keysym = KeysymOfCharacter(c);
    if (keysym == kNoSymbol) return false;
    const KeySym unicode = c >= 0x20 ? UnicodeKeysym(c) : kNoSymbol;
    // Ctrl held from the keyboard's Ctrl key stays held: Ctrl and the key.
    return Tap(KeyFor(keysym, unicode));
}

bool XTestKeys::Key(BYTE vk, bool up) {
    // Caps Lock stays with the keyboard, which sends the capitals itself; a
    // desktop Caps Lock on top would turn them back.
    if (vk == 0x14) return true;
    if (up) {
        auto it = held_.find(vk);
        // The release of a key whose press typed a character: nothing held.
        if (it == held_.end()) return true;
        Fake(it->second, false);
        held_.erase(it);
        XFlush(display_);
        return true;
    }
    const KeySym keysym = KeysymOfVirtualKey(vk);
    if (keysym == kNoSymbol) return false;
    const KeyChoice choice = IsModifierVk(vk) ? KeyChoice{ModifierKeycode(keysym), 0} : KeyFor(keysym, kNoSymbol);
    if (choice.keycode == 0) return false;
    if (held_.count(vk)) return true;
    held_[vk] = choice.keycode;
    Fake(choice.keycode, true);
    auto it = bound_.find(choice.keycode);
    if (it != bound_.end()) it->second.until = Clock::now() + kSpareHold;
    XFlush(display_);
    return true;
}

void XTestKeys::ReleaseAll() {
    for (const auto& [vk, keycode] : held_) Fake(keycode, false);
    held_.clear();
    XFlush(display_);
}

}  // namespace desktop
