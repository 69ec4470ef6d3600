/*
 * Checks the Skin.ini settings that a skin source gives and rewrites them into the form the
 * keyboard reads. One table lists each key with its section, spelling, kind and range;
 * ConvertIniEntry finds the entry and lets its kind decide how the value is tested and converted.
 * SourceIniKeys reads the same table, so suggestions for a mistyped key follow any change to it.
 */
#include "tools/skin_build/skin_ini_keys.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "tools/skin_build/source_words.h"

namespace skintool {

namespace {

// Selects the branch in ConvertIniEntry. Builder marks keys that are known but refused, so that
// the message can say why instead of calling them unknown.
enum class Kind { Colour, Switch, Number, Text, Builder };

struct IniKey {
    const char* section;
    const char* name;
    Kind kind;
    // Switches use the range too: they share the number check and need 0 and 1 here.
    int low, high;  // for numbers
};

// In the order of the keyboard's own tables. The builder writes HasMap,
// HasPressedState, LandscapeSupport and Resolutions from the variants; a
// source that set them would contradict its own images.
const IniKey kKeys[] = {
    {"general", "TextColor", Kind::Colour, 0, 0},
    {"general", "CalcResultColor", Kind::Colour, 0, 0},
    {"general", "ModifSwitchColor", Kind::Colour, 0, 0},
    {"general", "NoDiakrColor", Kind::Colour, 0, 0},
    {"general", "HideLabels", Kind::Number, 0, 2},
    {"general", "HasMap", Kind::Builder, 0, 0},
    {"general", "HasPressedState", Kind::Builder, 0, 0},
    {"general", "CharsReturnFromNum", Kind::Switch, 0, 1},
    {"general", "LandscapeSupport", Kind::Builder, 0, 0},
    {"general", "Resolutions", Kind::Builder, 0, 0},
    {"general", "AzertyFix", Kind::Switch, 0, 1},
    {"general", "AdvGestures", Kind::Switch, 0, 1},
    {"general", "DrawNumLabels", Kind::Switch, 0, 1},
    {"general", "IncompatibleLanguages", Kind::Text, 0, 0},
    // The options program offers label sizes 6 to 40.
    {"font", "Size", Kind::Number, 6, 40},
    {"font", "Bold", Kind::Switch, 0, 1},
    {"font", "ClearType", Kind::Switch, 0, 1},
};

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Nine digits at most keep atoi within int. Signs and spaces are refused; leading zeros pass and
// disappear when the caller writes the number back, so 007 becomes 7. An out-of-range number is
// still stored in value, so use it only after true.
bool ParseWhole(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::atoi(text.c_str());
    return value >= low && value <= high;
}

}  // namespace

bool ParseSourceColour(const std::string& text, unsigned& colour) {
    // The start doubles as the test of the form: 1 after #, 2 after 0x, 0 for anything else. The
    // length is fixed by the form, and 0X with a capital X is refused.
    size_t start = text.size() == 7 && text[0] == '#' ? 1 : text.size() == 8 && text[0] == '0' && text[1] == 'x' ? 2 : 0;
    if (start == 0) return false;
    for (size_t i = start; i < text.size(); ++i)
        if (!IsHex(text[i])) return false;
    colour = static_cast<unsigned>(std::strtoul(text.c_str() + start, nullptr, 16));
    return true;
}

std::vector<std::string> SourceIniKeys(const std::string& section) {
    std::vector<std::string> names;
    for (const IniKey& k : kKeys)
        if (section == k.section && k.kind != Kind::Builder) names.push_back(k.name);
    return names;
}

// The section must match exactly, the key in any letter case. The key takes the table's spelling
// before the value is checked, so it may have changed even when the result is false; the value
// changes only on success.
bool ConvertIniEntry(const std::string& section, std::string& key, std::string& value, std::string& why) {
    const IniKey* found = nullptr;
    for (const IniKey& k : kKeys)
        if (section == k.section && strcasecmp(key.c_str(), k.name) == 0) found = &k;
    if (!found) {
        why = "unknown " + section + " key \"" + EscapeForMessage(key) + "\"" + SuggestName(key, SourceIniKeys(section));
        return false;
    }
    key = found->name;
    std::string shown = "\"" + EscapeForMessage(value) + "\"";
    switch (found->kind) {
        case Kind::Builder:
            why = key + " is written by skin build (from variants, and 1 for the map and pressed panels); leave it out";
            return false;
        case Kind::Colour: {
            unsigned rgb = 0;
            if (!ParseSourceColour(value, rgb)) {
                why = key + " needs a colour 0xRRGGBB or #RRGGBB, not " +
                      (value.empty() ? "nothing (a # that is not a colour starts a comment)" : shown);
                return false;
            }
            char text[16];
            // Swaps red and blue around green: 0x112233 becomes 0x332211. The format pads to six
            // digits, so pure red 0xFF0000 is written as 0x0000FF.
            unsigned bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
            std::snprintf(text, sizeof text, "0x%06X", bgr);
            value = text;
            return true;
        }
        case Kind::Switch:
        case Kind::Number: {
            int number = 0;
            if (!ParseWhole(value, found->low, found->high, number)) {
                why = key + (found->kind == Kind::Switch ? " needs 0 or 1"
                                                         : " needs a whole number " + std::to_string(found->low) +
                                                               " to " + std::to_string(found->high)) +
                      ", not " + (value.empty() ? "nothing" : shown);
                return false;
            }
            value = std::to_string(number);
            return true;
        }
        case Kind::Text:
            // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be
            // negative there and be taken for control characters.
            for (char c : value)
                if (static_cast<unsigned char>(c) < 0x20 || c == ';') {
                    why = key + " cannot hold control characters or ; (Skin.ini reads ; as a comment)";
                    return false;
                }
            if (value.empty()) {
                why = key + " needs a value";
                return false;
            }
            return true;
    }
    return false;
}

}  // namespace skintool
