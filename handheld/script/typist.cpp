#include "handheld/script/typist.h"

#include <strings.h>

#include <set>
#include <utility>
#include <vector>

#include "handheld/shell/shell.h"
#include "keyboard/files/key_map_loader.h"
#include "keyboard/input/pen_tracking.h"
#include "keyboard/keys/key_character.h"
#include "keyboard/state/keyboard_window.h"
#include "platform/base/utf.h"

namespace handheld {
namespace {

struct KeyName {
    const char* name;
    INT code;
};

constexpr KeyName kKeyNames[] = {
    {"Shift", kCodeVirtualKey + VK_SHIFT},     {"Caps", kCodeVirtualKey + VK_CAPITAL},
    {"Ctrl", kCodeVirtualKey + VK_CONTROL},    {"Return", kCodeVirtualKey + VK_RETURN},
    {"Backspace", kCodeVirtualKey + VK_BACK},  {"Tab", kCodeVirtualKey + VK_TAB},
    {"Space", 0x20},                           {"123", kCodeNumbers},
    {"Fx", kCodeFx},                           {"Language", kCodeLanguage},
    {"Calculator", kCodeCalculator},           {"Variant", kCodeVariant},
    {"Left", kCodeVirtualKey + VK_LEFT},       {"Right", kCodeVirtualKey + VK_RIGHT},
    {"Up", kCodeVirtualKey + VK_UP},           {"Down", kCodeVirtualKey + VK_DOWN},
};

const char* const kModeNames[] = {"Default", "Large", "Calc", "NumSmall", "NumLarge", "Fx"};

// The keyboard's own record, kept with its window (the window's user data).
KeyboardWindow* FindKeyboard(HWND sip, std::string* reason) {
    if (!sip || !IsWindowVisible(sip)) {
        *reason = "the input panel is not shown (\"show\" first)";
        return nullptr;
    }
    for (HWND child = GetWindow(sip, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WCHAR name[32];
        if (GetClassNameW(child, name, 32) && platform::ToUtf8(name) == "ZantroKeyboard")
            if (auto* kw = reinterpret_cast<KeyboardWindow*>(GetWindowLongW(child, GWL_USERDATA))) return kw;
    }
    *reason = "the input method shown is not Zantro Keyboard";
    return nullptr;
}

std::string Where(const KeyboardWindow* kw) {
    std::string text = "skin " + platform::ToUtf8(kw->settings.skinName) + ", " +
                       (kw->layout.currentMode >= 0 && kw->layout.currentMode < 6 ? kModeNames[kw->layout.currentMode] : "?") + " mode";
    const WCHAR* language = kw->settings.activeLanguage == 2 ? kw->settings.secondaryLanguage : kw->settings.primaryLanguage;
    return text + ", language " + platform::ToUtf8(language);
}

// The state a character needs: the layers, shifted or not, and its key.
struct Layers {
    int accent = 0;
    int variant = 0;
    bool shifted = false;
};

// Asks the keyboard what its keys type in another state of the layers, then
// puts its own state back: nothing runs in between, so nobody else sees it.
class Probe {
public:
    explicit Probe(KeyboardWindow* kw)
        : kw_(kw), shift_(kw->pen.shiftOn), caps_(kw->pen.capsOn), ctrl_(kw->pen.ctrlOn), accent_(kw->pen.accentLayer),
          variant_(kw->pen.variantIndex) {}
    ~Probe() {
        kw_->pen.shiftOn = shift_;
        kw_->pen.capsOn = caps_;
        kw_->pen.ctrlOn = ctrl_;
        kw_->pen.accentLayer = accent_;
        kw_->pen.variantIndex = variant_;
    }
    WCHAR CharacterIn(const Layers& layers, int key) {
        kw_->pen.ctrlOn = FALSE;
        kw_->pen.accentLayer = layers.accent;
        kw_->pen.variantIndex = layers.variant;
        // Shift XOR Caps: Caps as it is, Shift to make up the rest.
        kw_->pen.shiftOn = (layers.shifted ? 1 : 0) != (caps_ ? 1 : 0);
        return GetKeyCharacter(kw_, key, FALSE);
    }

private:
    KeyboardWindow* kw_;
    BOOL shift_, caps_, ctrl_;
    INT accent_, variant_;
};

bool Shown(const KeyboardWindow* kw, int key) { return key > 0 && kw->layout.keyMap.keys[key].rect.right > 0; }

bool IsCharacterKey(const KeyboardWindow* kw, int key) {
    const INT code = kw->layout.keyMap.keys[key].code;
    return code >= 0 && code < kCodeVirtualKey;
}

// The layers the page offers: no accent and each accent key's, each variant.
std::vector<Layers> Candidates(const KeyboardWindow* kw) {
    std::set<int> accents{0};
    for (int key = 1; key < kKeyCount; ++key) {
        if (!Shown(kw, key)) continue;
        for (INT code : {kw->layout.keyMap.keys[key].code, kw->layout.keyMap.keys[key].shiftedCode})
            if (code > kCodeAccent && code <= kCodeLastAccent) accents.insert(code - kCodeAccent);
    }
    std::vector<Layers> out;
    // Fewest taps first: what is shown now, then Shift, then the layers.
    for (int accent : accents)
        for (int variant = 0; variant <= (accent == 0 ? kw->layout.variantCount : 0); ++variant)
            for (bool shifted : {IsKeyShifted(kw->pen) != 0, IsKeyShifted(kw->pen) == 0}) out.push_back({accent, variant, shifted});
    std::stable_sort(out.begin(), out.end(), [&](const Layers& a, const Layers& b) {
        auto cost = [&](const Layers& l) {
            return (l.accent != kw->pen.accentLayer ? 2 : 0) + (l.variant != kw->pen.variantIndex ? 2 : 0) +
                   (l.shifted != (IsKeyShifted(kw->pen) != 0) ? 1 : 0);
        };
        return cost(a) < cost(b);
    });
    return out;
}

// A key of this page that types c in some state of its layers.
bool FindCharacter(KeyboardWindow* kw, WCHAR c, Layers* layers, int* found) {
    Probe probe(kw);
    for (const Layers& candidate : Candidates(kw))
        for (int key = 1; key < kKeyCount; ++key)
            if (Shown(kw, key) && IsCharacterKey(kw, key) && probe.CharacterIn(candidate, key) == c) {
                *layers = candidate;
                *found = key;
                return true;
            }
    return false;
}

// A key whose action is code, unshifted (code) or shifted (shiftedCode).
int KeyWithCode(const KeyboardWindow* kw, INT code, bool* needsShift) {
    for (int pass = 0; pass < 2; ++pass)
        for (int key = 1; key < kKeyCount; ++key) {
            if (!Shown(kw, key)) continue;
            const KeyDefinition& k = kw->layout.keyMap.keys[key];
            const bool shiftedNow = IsKeyShifted(kw->pen) != 0;
            // Prefer the key that does it in the state shown.
            const bool unshiftedMatch = k.code == code, shiftedMatch = k.shiftedCode == code;
            if (pass == 0 && ((unshiftedMatch && !shiftedNow) || (shiftedMatch && shiftedNow))) {
                *needsShift = shiftedNow;
                return key;
            }
            if (pass == 1 && (unshiftedMatch || shiftedMatch)) {
                *needsShift = !unshiftedMatch;
                return key;
            }
        }
    return 0;
}

class Typist {
public:
    Typist(HWND sip, const TapFunction& tap) : sip_(sip), tap_(tap) {}

    bool Start(std::string* reason) { return (kw_ = FindKeyboard(sip_, reason)) != nullptr; }

    bool Character(WCHAR c, std::string* reason) {
        // Keys that are no characters on the keyboard.
        if (c == u'\n' || c == u'\r') return OnSomePage(kCodeVirtualKey + VK_RETURN, 0, reason);
        if (c == u'\t') return OnSomePage(kCodeVirtualKey + VK_TAB, 0, reason);
        if (c == u'\b') return OnSomePage(kCodeVirtualKey + VK_BACK, 0, reason);
        return OnSomePage(0, c, reason);
    }

    bool Named(INT code, const std::string& name, std::string* reason) {
        bool needsShift = false;
        const int key = KeyWithCode(kw_, code, &needsShift);
        if (!key) {
            *reason = "the keyboard shows no " + name + " key now (" + Where(kw_) + ")";
            return false;
        }
        return TapKey(key, reason);
    }

private:
    // The page shown first, then the numbers pad and the other language, as
    // a person looks for a key: a round of the pages that ends where it
    // started when the character is on none of them.
    bool OnSomePage(INT code, WCHAR c, std::string* reason) {
        const std::string start = Where(kw_);
        const bool startsOnText = IsTextMode();
        // From a pad the round starts with the way back to the letters.
        std::vector<INT> round;
        if (!startsOnText) round.push_back(kCodeNumbers);
        for (INT move : {kCodeNumbers, kCodeNumbers, kCodeLanguage, kCodeNumbers, kCodeNumbers, kCodeLanguage})
            round.push_back(move);
        if (!startsOnText) round.push_back(kCodeNumbers);
        std::size_t next = 0;
        for (;;) {
            if (code ? TypeCode(code, reason) : TypeHere(c, reason)) return true;
            if (!reason->empty()) return false;
            // The next page of the round that the keyboard offers.
            bool moved = false;
            while (next < round.size() && !moved) {
                const INT move = round[next++];
                if (move == kCodeLanguage && (!IsTextMode() || !kw_->settings.secondaryLanguage[0])) continue;
                bool needsShift = false;
                const int key = KeyWithCode(kw_, move, &needsShift);
                if (!key) continue;
                if (!SetShift(needsShift, reason) || !TapKey(key, reason)) return false;
                moved = true;
            }
            if (!moved) break;
        }
        if (code) {
            for (const auto& k : kKeyNames)
                if (k.code == code) *reason = std::string("the keyboard has no ") + k.name + " key (" + start + ")";
        } else {
            *reason = "\"" + platform::ToUtf8(std::u16string(1, c)) + "\" cannot be typed on this keyboard (" + start +
                      "; looked on every page it switches to)";
        }
        return false;
    }

    bool IsTextMode() const { return kw_->layout.currentMode == kModeDefault || kw_->layout.currentMode == kModeLarge; }

    // False with an empty reason when the page has no key for c.
    bool TypeHere(WCHAR c, std::string* reason) {
        Layers layers;
        int key = 0;
        if (!FindCharacter(kw_, c, &layers, &key)) return false;
        if (!SetLayers(layers, reason)) return false;
        if (GetKeyCharacter(kw_, key, FALSE) != c) {
            *reason = "the keyboard did not come to the state that types \"" + platform::ToUtf8(std::u16string(1, c)) +
                      "\" (" + Where(kw_) + ")";
            return false;
        }
        return TapKey(key, reason);
    }

    bool TypeCode(INT code, std::string* reason) {
        bool needsShift = false;
        const int key = KeyWithCode(kw_, code, &needsShift);
        if (!key) return false;
        // Return and Tab go unshifted, so they stay plain keys.
        if (!SetShift(needsShift, reason)) return false;
        return TapKey(key, reason);
    }

    bool SetShift(bool shifted, std::string* reason) {
        if ((IsKeyShifted(kw_->pen) != 0) == shifted) return true;
        bool unused = false;
        int key = KeyWithCode(kw_, kCodeVirtualKey + VK_SHIFT, &unused);
        if (!key) key = KeyWithCode(kw_, kCodeVirtualKey + VK_CAPITAL, &unused);
        if (!key) {
            *reason = "the keyboard has no Shift key here (" + Where(kw_) + ")";
            return false;
        }
        if (!TapKey(key, reason)) return false;
        return true;
    }

    // The accent layer first (it lifts Shift and the variants), then the
    // variant steps unshifted (shifted, that key switches the language),
    // then Shift.
    bool SetLayers(const Layers& layers, std::string* reason) {
        if (kw_->pen.ctrlOn) {
            bool unused = false;
            if (const int ctrl = KeyWithCode(kw_, kCodeVirtualKey + VK_CONTROL, &unused); ctrl && !TapKey(ctrl, reason))
                return false;
        }
        if (kw_->pen.accentLayer != layers.accent) {
            bool needsShift = false;
            // A layer is lifted by its own key, another one taken by its key.
            const int target = layers.accent ? layers.accent : kw_->pen.accentLayer;
            const int key = KeyWithCode(kw_, kCodeAccent + target, &needsShift);
            if (!key || (layers.accent && !SetShift(needsShift, reason)) || !TapKey(key, reason)) {
                if (reason->empty()) *reason = "no accent key for the layer (" + Where(kw_) + ")";
                return false;
            }
        }
        if (kw_->pen.variantIndex != layers.variant) {
            if (!SetShift(false, reason)) return false;
            bool unused = false;
            const int key = KeyWithCode(kw_, kCodeVariant, &unused);
            for (int i = 0; key && kw_->pen.variantIndex != layers.variant && i <= kw_->layout.variantCount; ++i)
                if (!TapKey(key, reason)) return false;
            if (kw_->pen.variantIndex != layers.variant) {
                *reason = "the variant key did not reach the layer (" + Where(kw_) + ")";
                return false;
            }
        }
        return SetShift(layers.shifted, reason);
    }

    // The key's middle, or the first point of its area that the keyboard
    // takes for that key (a key of an odd shape on the key-map panel).
    bool TapKey(int key, std::string* reason) {
        const RECT r = kw_->layout.keyMap.keys[key].rect;
        POINT point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        if (HitTestKey(kw_, point.x, point.y) != key) {
            bool found = false;
            for (LONG y = r.top; y < r.bottom && !found; ++y)
                for (LONG x = r.left; x < r.right && !found; ++x)
                    if (HitTestKey(kw_, x, y) == key) point = {x, y}, found = true;
            if (!found) {
                *reason = "key " + std::to_string(key) + " has no point the keyboard takes for it (" + Where(kw_) + ")";
                return false;
            }
        }
        ClientToScreen(kw_->window, &point);
        return tap_(point, reason);
    }

    HWND sip_;
    const TapFunction& tap_;
    KeyboardWindow* kw_ = nullptr;
};

}  // namespace

bool TypeText(Shell& shell, std::u16string_view text, const TapFunction& tap, std::string* reason) {
    return TypeText(shell.Sip() ? shell.Sip()->Window() : nullptr, text, tap, reason);
}

bool TypeText(HWND sip, std::u16string_view text, const TapFunction& tap, std::string* reason) {
    Typist typist(sip, tap);
    if (!typist.Start(reason)) return false;
    for (char16_t c : text) {
        reason->clear();
        if (!typist.Character(c, reason)) return false;
    }
    return true;
}

bool TapKeyNamed(Shell& shell, const std::string& name, const TapFunction& tap, std::string* reason) {
    return TapKeyNamed(shell.Sip() ? shell.Sip()->Window() : nullptr, name, tap, reason);
}

// The Fx pad's text keys (F1 to F14) and the calculator's keys (Calc7,
// Calc+, Calc=, CalcDisplay, CalcTape ...), by their codes.
INT PadKeyCode(const std::string& name) {
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f') && name.find_first_not_of("0123456789", 1) == std::string::npos) {
        const int n = std::stoi(name.substr(1));
        return n >= 1 && n <= 14 ? kCodeFxText + n : 0;
    }
    if (strncasecmp(name.c_str(), "Calc", 4) != 0) return 0;
    const std::string key = name.substr(4);
    static const std::pair<const char*, INT> kCalcKeys[] = {
        {"7", 0x30A}, {"8", 0x30B}, {"9", 0x30C}, {"4", 0x30D}, {"5", 0x30E}, {"6", 0x30F}, {"1", 0x310},
        {"2", 0x311}, {"3", 0x312}, {"0", 0x314}, {".", 0x315}, {"/", 0x316}, {"*", 0x318}, {"-", 0x31A},
        {"+", 0x31C}, {"=", 0x31D}, {"Display", 0x302}, {"Tape", 0x301}, {"C", 0x309}, {"AC", 0x308}};
    for (const auto& [text, calc] : kCalcKeys)
        if (strcasecmp(text, key.c_str()) == 0) return kCodeVirtualKey + calc;
    return 0;
}

bool TapKeyNamed(HWND sip, const std::string& name, const TapFunction& tap, std::string* reason) {
    // One small letter or digit is the key that carries it, tapped as it
    // stands: a Ctrl latched before stays on for it (Ctrl, then c).
    if (name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'))) {
        Typist typist(sip, tap);
        return typist.Start(reason) && typist.Named(static_cast<INT>(name[0]), name, reason);
    }
    if (const INT code = PadKeyCode(name)) {
        Typist typist(sip, tap);
        return typist.Start(reason) && typist.Named(code, name, reason);
    }
    for (const auto& k : kKeyNames) {
        if (strcasecmp(k.name, name.c_str()) != 0) continue;
        Typist typist(sip, tap);
        return typist.Start(reason) && typist.Named(k.code, k.name, reason);
    }
    *reason = "unknown key \"" + name + "\" (" + KeyNames() + ")";
    return false;
}

const char* KeyNames() {
    return "Shift, Caps, Ctrl, Return, Backspace, Tab, Space, 123, Fx, Language, Calculator, Variant, Left, Right, "
           "Up, Down, F1 to F14 (the Fx pad), Calc0 to Calc9, Calc+ Calc- Calc* Calc/ Calc= Calc. CalcC CalcAC "
           "CalcDisplay CalcTape (the calculator), a to z and 0 to 9 (the key as it stands, a latched Ctrl kept)";
}

}  // namespace handheld
