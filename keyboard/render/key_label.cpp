// Label rules, in the order they are tried: accent keys, the variant key,
// characters, keys without a label, Fx texts, function keys, then the fixed
// names of virtual keys and commands.
#include "keyboard/render/key_label.h"

#include "keyboard/state/keyboard_window.h"
#include "keyboard/keys/fx_macros.h"
#include "keyboard/keys/key_character.h"
#include "keyboard/files/keyboard_settings.h"

namespace {

struct FixedLabel {
    INT code;
    const WCHAR* label;
};

// The empty text of 0x10020 still counts as a match: GetKeyLabel returns TRUE with nothing in out,
// while an unlisted code returns FALSE.
constexpr FixedLabel kFixedLabels[] = {
    {0x10009, u"Tab"}, {0x10010, u"Shift"}, {0x10011, u"Ctrl"}, {0x10014, u"Caps"},
    {0x1001B, u"Esc"}, {0x10020, u""},      {0x1002E, u"Del"},  {0x10100, u"123"},
};

// lstrcpynW cuts the text to capacity - 1 characters and terminates it, which needs the capacity
// of at least 1 that GetKeyLabel checks first.
BOOL Put(WCHAR* out, int capacity, const WCHAR* text) {
    lstrcpynW(out, text, capacity);
    return TRUE;
}

BOOL NoLabel(WCHAR* out) {
    out[0] = 0;
    return FALSE;
}

// Accent keys hold two zero-terminated labels one after the other.
BOOL AccentLabel(const PenState& pen, const KeyDefinition& k, bool shifted, WCHAR* out, int capacity) {
    const INT layer = 0x20000 + pen.accentLayer;
    int start = 0;
    // The second label is used when shifted or when the latched layer is the key's shifted code,
    // but a latched layer equal to the plain code keeps the first. With accentLayer 3, layer is
    // 0x20003.
    if (layer != k.code && (shifted || layer == k.shiftedCode)) {
        while (start < kKeyChars && k.chars[start]) ++start;
        // Steps over the zero between the labels; if none was found, start ends past kKeyChars and
        // the label stays empty.
        ++start;
    }
    int n = 0;
    for (int i = start; i < kKeyChars && k.chars[i] && n < capacity - 1; ++i) out[n++] = k.chars[i];
    out[n] = 0;
    return n > 0;
}

BOOL VariantKeyLabel(const KeyboardWindow* kw, const KeyDefinition& k, WCHAR* out, int capacity) {
    const int step = kw->pen.variantIndex;
    // Step 1 shows chars[2] and chars[3]. A step at or beyond variantCount, or one whose pair
    // would run past the array, shows the general label instead.
    if (step >= kw->layout.variantCount || 2 * step + 1 >= kKeyChars) return Put(out, capacity, u"aZ");
    const WCHAR pair[3] = {k.chars[2 * step], k.chars[2 * step + 1], 0};
    if (!pair[0]) return NoLabel(out);
    return Put(out, capacity, pair);
}

// The first 63 characters of the stored text, its macros expanded in a
// buffer with room for both to grow; the label keeps what fits its buffer.
BOOL FxLabel(int number, WCHAR* out, int capacity) {
    constexpr int kExpandedChars = kKeyLabelChars + 2 * kFxMacroGrowth;
    WCHAR text[kExpandedChars] = {};
    if (ReadFxText(number, text, kKeyLabelChars) == 0) {
        swprintf(text, kExpandedChars, u"-- Text %d --", number);
    } else {
        ExpandDateMacro(text, kExpandedChars);
        ExpandTimeMacro(text, kExpandedChars);
    }
    return Put(out, capacity, text);
}

BOOL LanguageLabel(const SettingsCopy& settings, WCHAR* out, int capacity) {
    return Put(out, capacity, settings.activeLanguage == 2 ? settings.secondaryLanguage : settings.primaryLanguage);
}

}  // namespace

BOOL GetKeyLabel(const KeyboardWindow* kw, int key, WCHAR* out, int capacity) {
    if (!out || capacity < 1) return FALSE;
    out[0] = 0;
    if (key < 0 || key >= kKeyCount) return FALSE;
    const KeyDefinition& k = kw->layout.keyMap.keys[key];
    const bool shifted = IsKeyShifted(kw->pen);
    const INT code = shifted ? k.shiftedCode : k.code;

    // Tested before the character range, because a key whose shifted code is the latched layer
    // belongs here even while code is its plain character.
    if ((code >= 0x20000 && code <= 0x20008) || 0x20000 + kw->pen.accentLayer == k.shiftedCode)
        return AccentLabel(kw->pen, k, shifted, out, capacity);
    if (code == 0x10104) return VariantKeyLabel(kw, k, out, capacity);
    if (code >= 0 && code < 0x10000) {
        // Only a key with a plain character code goes through GetKeyCharacter; otherwise code is
        // the shifted code and is itself the character.
        const WCHAR c = k.code >= 0 && k.code < 0x10000 ? GetKeyCharacter(kw, key, TRUE) : static_cast<WCHAR>(code);
        if (!c) return NoLabel(out);
        const WCHAR text[2] = {c, 0};
        return Put(out, capacity, text);
    }
    if (code >= 0x20009 || (code >= 0x10301 && code <= 0x1031E)) return NoLabel(out);
    if (code >= 0x10201 && code <= 0x1020E) return FxLabel(code - 0x10200, out, capacity);
    if (code >= 0x10070 && code <= 0x1007B) {
        // Four places hold the longest label: 0x1007B gives F12 and its terminator.
        WCHAR text[4];
        swprintf(text, 4, u"F%d", code - 0x10070 + 1);
        return Put(out, capacity, text);
    }
    if (code == 0x10101) return Put(out, capacity, kw->layout.currentMode == kModeFx ? u"abc" : u"Fx");
    if (code == 0x10102) return LanguageLabel(kw->settings, out, capacity);
    for (const FixedLabel& f : kFixedLabels)
        if (f.code == code) return Put(out, capacity, f.label);
    return NoLabel(out);
}
