/*
 * Reads from a keyboard window which characters it can type and a short text that identifies its
 * key map. Both functions look for the keyboard among the children of the window given.
 * KeyMapCharacters puts the keyboard's live pen state through the layers and asks for each shown
 * key's character, so it must not run while anything else uses that state; KeyMapSignature only
 * reads.
 */
#include "desktop/wayland_app/key_map_characters.h"

#include <set>

#include "keyboard/files/key_map_loader.h"
#include "keyboard/keys/key_character.h"
#include "keyboard/state/keyboard_window.h"
#include "platform/base/utf.h"

namespace desktop {
namespace {

// The class name is checked before the cast, since another class may keep something else in its
// user data.
KeyboardWindow* FindKeyboard(HWND sip) {
    if (!sip) return nullptr;
    for (HWND child = GetWindow(sip, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[32];
        if (GetClassNameW(child, name, 32) && platform::ToUtf8(name) == "ZantroKeyboard")
            return reinterpret_cast<KeyboardWindow*>(GetWindowLongW(child, GWL_USERDATA));
    }
    return nullptr;
}

}  // namespace

std::u16string KeyMapCharacters(HWND sip) {
    KeyboardWindow* kw = FindKeyboard(sip);
    if (!kw) return {};
    // Layer 0, without an accent, is asked in any case; a key with code kCodeAccent + 3, plain or
    // shifted, adds layer 3.
    std::set<int> accents{0};
    for (int key = 1; key < kKeyCount; ++key)
        for (INT code : {kw->layout.keyMap.keys[key].code, kw->layout.keyMap.keys[key].shiftedCode})
            if (code > kCodeAccent && code <= kCodeLastAccent) accents.insert(code - kCodeAccent);
    // Ask in every layer, then put the keyboard's state back: nothing runs
    // in between, so nobody sees it.
    const PenState kept = kw->pen;
    // The set sorts the characters and drops repeats. Variants are tried without an accent only: a
    // variantCount of 2 means variants 0 to 2, each plain and shifted, so six passes.
    std::set<char16_t> found;
    for (int accent : accents)
        for (int variant = 0; variant <= (accent == 0 ? kw->layout.variantCount : 0); ++variant)
            for (BOOL shifted : {FALSE, TRUE}) {
                kw->pen.ctrlOn = FALSE;
                kw->pen.capsOn = FALSE;
                kw->pen.shiftOn = shifted;
                kw->pen.accentLayer = accent;
                kw->pen.variantIndex = variant;
                for (int key = 1; key < kKeyCount; ++key) {
                    const INT code = kw->layout.keyMap.keys[key].code;
                    if (kw->layout.keyMap.keys[key].rect.right <= 0 || code < 0 || code >= kCodeVirtualKey) continue;
                    const WCHAR c = GetKeyCharacter(kw, key, FALSE);
                    if (c >= 0x20) found.insert(static_cast<char16_t>(c));
                }
            }
    kw->pen = kept;
    return std::u16string(found.begin(), found.end());
}

std::u16string KeyMapSignature(HWND sip) {
    const KeyboardWindow* kw = FindKeyboard(sip);
    if (!kw) return {};
    // The parts are language slot, both languages, skin and mode, split by bars; mode 2 ends the
    // text in "|2".
    std::u16string text = kw->settings.activeLanguage == 2 ? u"2" : u"1";
    for (const WCHAR* part : {kw->settings.primaryLanguage, kw->settings.secondaryLanguage, kw->settings.skinName}) {
        text += u'|';
        for (int i = 0; part[i]; ++i) text += static_cast<char16_t>(part[i]);
    }
    text += u'|';
    text += static_cast<char16_t>(u'0' + kw->layout.currentMode);
    return text;
}

}  // namespace desktop
