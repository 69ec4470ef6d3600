#include "keyboard/keys/key_character.h"

#include "keyboard/state/keyboard_window.h"

namespace {

bool IsAccentCode(INT code) { return code >= 0x20000 && code <= 0x20008; }

bool IsVariantBase(WCHAR c) { return (c >= u'a' && c <= u'z') || (c >= 0x3B1 && c <= 0x3C9); }

// Latin and Greek letters share rows: both a and 0x3B1 give row 0.
int VariantRow(WCHAR c) { return c >= u'a' && c <= u'z' ? c - u'a' : c - 0x3B1; }

}  // namespace

BOOL IsKeyShifted(const PenState& pen) { return (pen.shiftOn ? 1 : 0) != (pen.capsOn ? 1 : 0); }

WCHAR GetKeyCharacter(const KeyboardWindow* kw, int key, BOOL labelForm) {
    if (key < 0 || key >= kKeyCount) return 0;
    const KeyDefinition& k = kw->layout.keyMap.keys[key];
    const int shifted = IsKeyShifted(kw->pen) ? 1 : 0;
    if (kw->pen.ctrlOn && !labelForm) {
        const WCHAR b = k.chars[0];
        if (b >= u'a' && b <= u'z') return static_cast<WCHAR>(b - 0x60);
        if (b >= u'A' && b <= u'Z') return static_cast<WCHAR>(b - 0x40);
        return 0;
    }
    // Accent keys keep label strings in chars; their character is the code.
    if (IsAccentCode(shifted ? k.code : k.shiftedCode))
        return static_cast<WCHAR>((shifted ? k.shiftedCode : k.code) & 0xFFFF);
    if (kw->pen.variantIndex > 0 && kw->layout.variantTable) {
        WCHAR b = k.chars[0];
        if (b == 0x131) b = u'i';  // dotless i takes the variants of i
        if (IsVariantBase(b) && kw->pen.variantIndex * 2 + 1 < kKeyChars) {
            const WCHAR v = kw->layout.variantTable[VariantRow(b)][2 * kw->pen.variantIndex + shifted];
            if (v) return v;
        }
    }
    if (kw->pen.accentLayer > 0 && 2 * kw->pen.accentLayer + shifted < kKeyChars) {
        const WCHAR a = k.chars[2 * kw->pen.accentLayer + shifted];
        if (a) return a;
    }
    return k.chars[shifted];
}
