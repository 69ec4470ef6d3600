/*
 * Helps messages about a skin source: finds the known name a mistyped word was probably meant to
 * be, makes raw bytes printable, and explains why a skin name is refused. SuggestName words the
 * result of NearestName, which ranks candidates by the edit distance from Distance.
 * SkinNameProblem uses EscapeForMessage for names that fail the file name test. The functions
 * share no state, and problems come back as text, with an empty string meaning there is nothing to
 * report.
 */
#include "tools/skin_build/source_words.h"

#include <algorithm>
#include <cstdio>

#include "keyboard/state/keyboard_window.h"
#include "platform/base/utf.h"
#include "platform/fs/names.h"

namespace skintool {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edits (insert, delete, replace, swap of neighbours) from a to b.
size_t Distance(const std::string& a, const std::string& b) {
    // d[i][j] holds the edits between the first i characters of a and the first j of b, so row and
    // column 0 are pure deletions and insertions.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap of neighbours counts as one edit: "Clac" is 1 away from "Calc", where
            // replacements alone would give 2.
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// Valid UTF-8 sequence length at text[i], or 0.
size_t Utf8Length(const std::string& text, size_t i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // The length test must come before the loop below, which would otherwise read past the end of
    // a sequence cut short.
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

std::string NearestName(const std::string& word, const std::vector<std::string>& known) {
    std::string best;
    size_t bestDistance = 3;
    for (const std::string& name : known) {
        size_t d = Distance(word, name);
        // The strict comparison keeps the earlier name on a tie. The second limit stops short
        // names from matching anything: "ab" is 2 edits from "Fx", which is not below 2, so it is
        // refused.
        if (d < bestDistance && d < std::max<size_t>(name.size(), 2)) best = name, bestDistance = d;
    }
    return best;
}

std::string SuggestName(const std::string& word, const std::vector<std::string>& known) {
    std::string nearest = NearestName(word, known);
    if (!nearest.empty()) return "; did you mean " + nearest + "?";
    if (known.empty()) return "";
    std::string list;
    for (const std::string& name : known) list += (list.empty() ? "" : ", ") + name;
    return "; known are: " + list;
}

std::string EscapeForMessage(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The backslash is escaped too, as \x5C, so a literal "\x41" in the input cannot be
        // mistaken for an escaped byte.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
            ++i;
        } else if (size_t n = c >= 0x80 ? Utf8Length(text, i) : 0) {
            out += text.substr(i, n);
            i += n;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            ++i;
        }
    }
    return out;
}

std::string WithoutControlCharacters(const std::string& message) {
    std::string out;
    for (size_t i = 0; i < message.size(); ++i) {
        const auto c = static_cast<unsigned char>(message[i]);
        const auto next = i + 1 < message.size() ? static_cast<unsigned char>(message[i + 1]) : 0;
        // C1 controls are two bytes in UTF-8: C2 85 becomes "\xC2\x85", and the extra ++i below
        // skips the byte already written.
        const bool c1 = c == 0xC2 && next >= 0x80 && next <= 0x9F;
        if (c >= 0x20 && c != 0x7F && !c1) {
            out += static_cast<char>(c);
            continue;
        }
        char hex[16];
        if (c1) {
            std::snprintf(hex, sizeof hex, "\\xC2\\x%02X", next);
            ++i;
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
        }
        out += hex;
    }
    return out;
}

std::string SkinNameProblem(const std::string& name) {
    if (name.empty()) return "skin needs a name";
    std::u16string wide = platform::FromUtf8(name);
    if (!platform::IsValidFileName(wide))
        return "the skin name \"" + EscapeForMessage(name) +
               "\" is not a plain file name (no \\ / : * ? \" < > |, control characters, . or ..)";
    // The size counts UTF-16 units, so a character outside the basic plane uses two of the allowed
    // kSkinNameChars - 1.
    if (wide.size() >= kSkinNameChars)
        return "the skin name \"" + name + "\" is longer than the " + std::to_string(kSkinNameChars - 1) +
               " characters the settings keep";
    if (name.back() == '.') return "the skin name \"" + name + "\" ends in a dot, which the device drops";
    return "";
}

}  // namespace skintool
