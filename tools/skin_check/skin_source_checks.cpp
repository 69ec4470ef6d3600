/*
 * Checks a parsed skin source before anything is drawn from it and gathers what it finds as errors
 * and warnings. CheckSkinSource runs four independent passes (modes, overlaps, screens, contrast)
 * over the same read-only SkinSource, and each appends to one shared SourceFindings, so a failure
 * in one pass doesn't hide the findings of the next. Only the contrast pass gives warnings.
 * Messages are put together from text of the source, which is why they are stripped of control
 * characters once, after the last pass.
 */
#include "tools/skin_check/skin_source_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "tools/skin_build/skin_builder.h"
#include "tools/skin_check/skin_key_tables.h"
#include "tools/skin_check/skin_screen_fit.h"
#include "tools/skin/installed_skin.h"
#include "tools/skin_build/source_words.h"

namespace skintool {

namespace {


// Labels below this ratio are hard to read on a handheld outdoors; 3:1 is
// the least that reads well at the sizes of key labels.
const double kReadableContrast = 3.0;

// The result is the index in kModeNames, which the checks below compare with fixed numbers. A name
// that isn't in the table counts as mode 0.
int ModeNumber(const std::string& name) {
    for (int m = 0; m < 6; ++m)
        if (name == kModeNames[m]) return m;
    return 0;
}

std::string Hex(std::uint32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", c);
    return text;
}

// Turns one 8-bit sRGB channel into linear light from 0 to 1; shift is 16 for red, 8 for green and
// 0 for blue. Dark values follow a straight line, the others a power curve: 0x80 is 0.502 as a
// fraction but only about 0.216 as light.
double Channel(std::uint32_t c, int shift) {
    double v = ((c >> shift) & 0xFF) / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1.
double Luminance(std::uint32_t c) { return 0.2126 * Channel(c, 16) + 0.7152 * Channel(c, 8) + 0.0722 * Channel(c, 0); }

void CheckModes(const SkinSource& s, SourceFindings& f) {
    std::string missing;
    for (const char* name : kModeNames)
        if (std::none_of(s.modes.begin(), s.modes.end(), [&](const ModeSpec& m) { return m.name == name; }))
            missing += std::string(missing.empty() ? "" : ", ") + name;
    if (!missing.empty())
        f.errors.push_back(s.sourcePath + ": has no mode " + missing +
                           "; the keyboard needs all six (Default, Large, Calc, NumSmall, NumLarge, Fx)");
    for (const ModeSpec& mode : s.modes) {
        if (mode.keys.empty()) {
            f.errors.push_back(mode.where + ": mode " + mode.name + " has no keys");
            // Without this, an empty mode would also be reported as lacking each of its essential
            // keys.
            continue;
        }
        // A set, because a key built from several parts appears several times under one number.
        std::set<int> present;
        for (const KeySpec& k : mode.keys) present.insert(k.number);
        std::string lacking;
        for (const EssentialKey& e : EssentialKeys(ModeNumber(mode.name)))
            if (!present.count(e.key))
                lacking += (lacking.empty() ? "" : ", ") + std::to_string(e.key) + " (" + e.name + ")";
        if (!lacking.empty()) f.errors.push_back(mode.where + ": mode " + mode.name + " has no key " + lacking);
    }
}

// The comparisons are strict, so keys that only share an edge don't overlap: one at x 0 with width
// 2 and one at x 2 give 2 > 2, which is false.
bool Overlap(const KeySpec& a, const KeySpec& b) {
    return std::min(a.x + a.w, b.x + b.w) > std::max(a.x, b.x) && std::min(a.y + a.h, b.y + b.h) > std::max(a.y, b.y);
}

void CheckOverlaps(const SkinSource& s, SourceFindings& f) {
    for (const ModeSpec& mode : s.modes) {
        std::string error;
        if (!KeyPartsJoin(mode, error)) f.errors.push_back(error);
    }
    for (const ModeSpec& mode : s.modes)
        for (size_t j = 0; j < mode.keys.size(); ++j)
            for (size_t i = 0; i < j; ++i) {
                const KeySpec& earlier = mode.keys[i];
                const KeySpec& later = mode.keys[j];
                if (!Overlap(earlier, later)) continue;
                // Entries with the same number are parts of one key, except for number 0, whose
                // entries are named as separate keys.
                std::string what = later.number == earlier.number && later.number != 0
                                       ? "a part of key " + std::to_string(later.number) + " lies over another part"
                                       : "key " + std::to_string(later.number) + " lies over key " +
                                             std::to_string(earlier.number);
                f.errors.push_back(later.where + ": " + what + " (" + earlier.where + ") in mode " + mode.name);
                // One finding per later key is enough; a key lying over five earlier ones would
                // otherwise be reported five times.
                break;
            }
}

void CheckScreens(const SkinSource& s, SourceFindings& f) {
    for (const ModeSpec& mode : s.modes)
        for (size_t v = 0; v < mode.sizes.size() && v < s.variants.size(); ++v) {
            // Sizes and variants are matched by position: the second size of a mode belongs to the
            // second variant. The loop stops at the shorter list.
            std::string problem = PanelScreenProblem(mode.sizes[v].first, mode.sizes[v].second, s.variants[v].screenWidth);
            if (problem.empty()) continue;
            std::string image = mode.name + s.variants[v].suffix + ".png";
            f.errors.push_back(mode.sizeWhere + ": " + s.name + "/" + image + ": " + problem);
        }
}

// The keyboard draws the labels of keys that carry no decoration in
// TextColor (keys 1 and 100 in ModifSwitchColor, the calculator's display
// in CalcResultColor); the image draws decorations in the style's ink.
void CheckContrast(const SkinSource& s, SourceFindings& f) {
    // Looks up a colour in the general settings and sets where to the statement that gave it. When
    // the key is absent, where keeps the caller's value, so callers must preset it to fit the
    // fallback.
    auto general = [&](const char* key, std::uint32_t fallback, std::string& where) {
        for (const auto& [k, v] : s.general)
            if (k == key) {
                auto it = s.generalWhere.find(k);
                where = it == s.generalWhere.end() ? s.sourcePath : it->second;
                // The setting is written blue first, while the styles hold 0xRRGGBB, so the outer
                // bytes are swapped: 0000FF becomes 0xFF0000, red.
                std::uint32_t bgr = static_cast<std::uint32_t>(std::strtoul(v.c_str(), nullptr, 16));
                return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
            }
        return fallback;
    };
    // A colour not given is black, as the keyboard reads it.
    std::string textWhere = s.sourcePath;
    std::uint32_t text = general("TextColor", 0, textWhere);
    // ModifSwitchColor falls back to the text colour, so its place starts as that of TextColor.
    // This works only after textWhere has been filled in above.
    std::string modifWhere = textWhere, calcWhere = s.sourcePath;
    std::uint32_t modif = general("ModifSwitchColor", text, modifWhere);
    std::uint32_t calc = general("CalcResultColor", 0, calcWhere);
    bool drawNumLabels = false;
    for (const auto& [k, v] : s.general)
        if (k == "DrawNumLabels") drawNumLabels = v != "0";
    std::set<std::string> reported;
    for (const ModeSpec& mode : s.modes) {
        int m = ModeNumber(mode.name);
        // Calc is left out altogether, and the two number modes count only when DrawNumLabels is
        // set to something other than 0.
        bool keyboardLabels = m != 2 && !((m == 3 || m == 4) && !drawNumLabels);
        for (const KeySpec& key : mode.keys) {
            auto style = s.styles.find(key.style);
            if (style == s.styles.end()) continue;
            const KeyStyle& st = style->second;
            std::uint32_t ink;
            std::string what, where;
            // The key's own decoration is tested first because it decides the ink even for the
            // calculator's key 3 and for keys 1 and 100.
            if (!key.label.empty() || !key.glyph.empty()) {
                ink = st.ink;
                what = "the ink of style " + key.style;
                where = s.styleWhere.count(key.style) ? s.styleWhere.at(key.style) : s.sourcePath;
            } else if (m == 2 && key.number == 3) {
                ink = calc, what = "CalcResultColor", where = calcWhere;
            } else if (keyboardLabels && key.number != 0) {
                bool modifKey = key.number == 1 || key.number == 100;
                ink = modifKey ? modif : text;
                what = modifKey ? "ModifSwitchColor" : "TextColor";
                where = modifKey ? modifWhere : textWhere;
            } else {
                // Nothing is written on this key as far as the rules above go, so there is no
                // contrast to measure.
                continue;
            }
            struct Pair {
                std::uint32_t ink, cap;
            };
            // The pressed look lasts as long as the finger hides the key.
            std::vector<Pair> pairs = {{ink, st.capTop}, {ink, st.capBottom}};
            for (const Pair& p : pairs) {
                double ratio = ContrastRatio(p.ink, p.cap);
                if (ratio >= kReadableContrast) continue;
                // A warning is given once per colour source, style and cap colour. Thirty keys of
                // one style with the same poor TextColor yield a single warning, which names the
                // first of them.
                std::string key1 = what + "/" + key.style + "/" + Hex(p.cap);
                if (!reported.insert(key1).second) break;
                char shown[16];
                std::snprintf(shown, sizeof shown, "%.2f", ratio);
                f.warnings.push_back(where + ": labels in " + what + " " + Hex(p.ink) + " on the caps of style " +
                                     key.style + " (" + Hex(p.cap) + ", key " + std::to_string(key.number) +
                                     " of mode " + mode.name + ") have a contrast of " + shown +
                                     ":1; below 3:1 they are hard to read");
                // One poor end of the cap is enough; the bottom colour isn't tested once the top
                // has failed.
                break;
            }
        }
    }
}

}  // namespace

// The order of the colours doesn't matter, as the lighter is always divided by the darker. Adding
// 0.05 keeps black from dividing by zero and sets the range: white on black is 1.05 / 0.05 = 21,
// equal colours give 1, and 0x808080 on white gives 1.05 / 0.266, about 3.95.
double ContrastRatio(std::uint32_t a, std::uint32_t b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

SourceFindings CheckSkinSource(const SkinSource& source) {
    SourceFindings findings;
    CheckModes(source, findings);
    CheckOverlaps(source, findings);
    CheckScreens(source, findings);
    CheckContrast(source, findings);
    for (std::string& error : findings.errors) error = WithoutControlCharacters(error);
    for (std::string& warning : findings.warnings) warning = WithoutControlCharacters(warning);
    return findings;
}

}  // namespace skintool
