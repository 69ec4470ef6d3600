#include "keyboard/input/key_actions.h"

#include "keyboard/calculator/calculator.h"
#include "keyboard/input/fx_text.h"
#include "keyboard/input/language_switch.h"
#include "keyboard/keys/key_character.h"
#include "keyboard/keys/key_output.h"
#include "keyboard/keys/virtual_key_position.h"
#include "keyboard/layout/modifiers.h"
#include "keyboard/render/painting.h"
#include "keyboard/files/key_map_loader.h"
#include "keyboard/state/keyboard_window.h"

WCHAR lastTypedChar = 0;

namespace {

enum : INT {
    kActionShift = 0x10,
    kActionCtrl = 0x11,
    kActionCaps = 0x14,
    kActionLeft = 0x25,
    kActionDown = 0x28,
    kActionDelete = 0x2E,
    kActionNumbers = kCodeNumbers - kCodeVirtualKey,
    kActionFx = kCodeFx - kCodeVirtualKey,
    kActionLanguage = kCodeLanguage - kCodeVirtualKey,
    kActionCalculator = kCodeCalculator - kCodeVirtualKey,
    kActionVariant = kCodeVariant - kCodeVirtualKey,
    kActionFxText = kCodeFxText - kCodeVirtualKey,
    kActionCalculatorKey = kCodeCalculatorKey - kCodeVirtualKey,
};

constexpr int kFxTexts = 14;
constexpr int kCalculatorKeys = 30;

bool IsAccentCode(INT code) { return code >= kCodeAccent && code <= kCodeLastAccent; }

bool IsNumericMode(int mode) { return mode == kModeNumSmall || mode == kModeNumLarge; }

WCHAR LowerCase(WCHAR c) { return towlower(c); }

// The keys that send their own code as their character.
WCHAR CharacterOfKey(INT vk, BOOL ctrlOn) {
    switch (vk) {
        case 0x08:
        case 0x09:
        case 0x20:
            return static_cast<WCHAR>(vk);
        case 0x0D:
            return ctrlOn ? 0x0A : 0x0D;  // Ctrl+Return is a line feed
        default:
            return 0;
    }
}

// A letter typed on a numeric pad, after a letter of the text mode, takes
// the keyboard back to the text mode when the skin asks for that.
void NoteTypedCharacter(KeyboardWindow* kw, WCHAR c) {
    if (IsNumericMode(kw->layout.currentMode) && kw->layout.skin.charsReturnFromNum && lastTypedChar >= u'a' &&
        lastTypedChar <= u'z' && !(c >= u'0' && c <= u'9') && c != 0x0D && c != 0x20 && c != 0x08)
        kw->pen.pendingMode = kw->settings.textMode;
    lastTypedChar = LowerCase(c);
}

// Shift, Ctrl and Caps latch and tell the application their key is down,
// and unlatch with the key's release.
void ToggleModifier(KeyboardWindow* kw, BOOL* latch, BYTE vk, const RECT* region) {
    *latch = !*latch;
    RefreshKeyboard(kw, region);
    kw->callback->SendVirtualKey(vk, *latch ? 0 : KEYEVENTF_KEYUP);
}

void StepVariant(KeyboardWindow* kw) {
    if (kw->pen.variantIndex < kw->layout.variantCount) {
        ++kw->pen.variantIndex;
        RefreshKeyboard(kw, nullptr);
        return;
    }
    kw->pen.variantIndex = 0;
    SwitchLanguage(kw);
}

// The keys that send no character; 1 when a key was sent.
BOOL PerformCommand(KeyboardWindow* kw, int key, INT action) {
    if (action > kActionFxText && action <= kActionFxText + kFxTexts) {
        TypeFxText(kw, action - kActionFxText);
        kw->pen.pendingMode = kw->settings.textMode;
        return FALSE;
    }
    if (action > kActionCalculatorKey && action <= kActionCalculatorKey + kCalculatorKeys) {
        CalculatorKey(&kw->calculator, action);
        return FALSE;
    }
    switch (action) {
        case kActionShift:
            ToggleModifier(kw, &kw->pen.shiftOn, VK_SHIFT, nullptr);
            return FALSE;
        case kActionCtrl:
            ToggleModifier(kw, &kw->pen.ctrlOn, VK_CONTROL, key > 0 ? &kw->layout.keyMap.keys[key].rect : nullptr);
            return FALSE;
        case kActionCaps:
            ToggleModifier(kw, &kw->pen.capsOn, VK_CAPITAL, nullptr);
            return FALSE;
        case kActionNumbers:
            kw->pen.pendingMode = kw->layout.currentMode == kw->settings.textMode ? kw->settings.numMode : kw->settings.textMode;
            return FALSE;
        case kActionFx:
            kw->pen.pendingMode = kw->layout.currentMode == kModeFx ? kw->settings.textMode : kModeFx;
            return FALSE;
        case kActionLanguage:
            SwitchLanguage(kw);
            return FALSE;
        case kActionCalculator:
            if (kw->layout.currentMode == kModeCalc)
                kw->pen.pendingMode = kw->settings.numMode == kModeCalc ? kModeNumSmall : kw->settings.numMode;
            else
                kw->pen.pendingMode = kModeCalc;
            return FALSE;
        case kActionVariant:
            StepVariant(kw);
            return FALSE;
        case 0:
            // No key has virtual-key code 0: an undefined key sends nothing,
            // but it ends the one-shot modifiers as any other key does, so an
            // upward stroke from between the keys leaves no hidden Shift.
            ReleaseModifiers(kw, TRUE);
            return FALSE;
        default:
            break;
    }
    if (action >= kActionLeft && action <= kActionDown) {
        // Arrows carry the latched Shift and Ctrl, for selecting and jumping.
        SendKeyCharacter(kw, action, 0);
        ReleaseModifiers(kw, TRUE);
        return TRUE;
    }
    // Shift+Delete is a plain Delete to the application.
    if (action == kActionDelete && kw->pen.shiftOn) kw->callback->SendVirtualKey(VK_SHIFT, KEYEVENTF_KEYUP);
    SendVirtualKeyPress(kw, action);
    ReleaseModifiers(kw, TRUE);
    return TRUE;
}

}  // namespace

BOOL ResolveKey(KeyboardWindow* kw, int key, INT* action, WCHAR* character) {
    if (key < 0 || key >= kKeyCount) return FALSE;
    const KeyDefinition& k = kw->layout.keyMap.keys[key];
    const INT c = IsKeyShifted(kw->pen) ? k.shiftedCode : k.code;
    // The accent key of the active layer lifts the layer again.
    if (kCodeAccent + kw->pen.accentLayer == k.code || kCodeAccent + kw->pen.accentLayer == k.shiftedCode) {
        ReleaseModifiers(kw, TRUE);
        kw->pen.accentLayer = 0;
        RefreshKeyboard(kw, nullptr);
        return FALSE;
    }
    if (IsAccentCode(c)) {
        ReleaseModifiers(kw, TRUE);
        kw->pen.accentLayer = c - kCodeAccent;
        RefreshKeyboard(kw, nullptr);
        return FALSE;
    }
    if (c >= 0 && c < kCodeVirtualKey) {
        *character = k.code >= 0 && k.code < kCodeVirtualKey ? GetKeyCharacter(kw, key, FALSE) : static_cast<WCHAR>(c);
        *action = VirtualKeyForPosition(*character, key, kw->layout.currentMode);
        // With Ctrl only the key goes out.
        if (kw->pen.ctrlOn) *character = 0;
        return TRUE;
    }
    if (c < 0 || c >= kCodeAccent) return FALSE;
    *action = c - kCodeVirtualKey;
    *character = CharacterOfKey(*action, kw->pen.ctrlOn);
    return TRUE;
}

BOOL PerformKeyAction(KeyboardWindow* kw, int key, BOOL /*repeat*/) {
    INT action = 0;
    WCHAR character = 0;
    if (!ResolveKey(kw, key, &action, &character) || !kw->callback) return FALSE;
    if (character) {
        SendKeyCharacter(kw, action, character);
        NoteTypedCharacter(kw, character);
        ReleaseModifiers(kw, TRUE);
        return TRUE;
    }
    return PerformCommand(kw, key, action);
}
