#include "platform/fs/names.h"

#include <algorithm>

namespace platform {

char16_t FoldFileNameCase(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
    // Latin-1: à..þ except ÷; ÿ pairs with Ÿ.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF) return 0x178;
    if (c == 0x131) return u'I';  // dotless i
    // Latin Extended-A: mostly pairs of upper (even) and lower (odd) letters.
    if (c >= 0x100 && c <= 0x137 && (c & 1)) return static_cast<char16_t>(c - 1);
    if (c >= 0x139 && c <= 0x148 && !(c & 1)) return static_cast<char16_t>(c - 1);
    if (c >= 0x14A && c <= 0x177 && (c & 1)) return static_cast<char16_t>(c - 1);
    if ((c == 0x17A || c == 0x17C || c == 0x17E)) return static_cast<char16_t>(c - 1);
    // Greek: α..ω (ς is a final σ).
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 0x20);
    if (c == 0x3C2) return 0x3A3;
    // Cyrillic: а..я and ѐ..џ.
    if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
    if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
    return c;
}

bool FileNamesEqual(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldFileNameCase(a[i]) != FoldFileNameCase(b[i])) return false;
    return true;
}

bool FileNameLess(std::u16string_view a, std::u16string_view b) {
    auto n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char16_t x = FoldFileNameCase(a[i]), y = FoldFileNameCase(b[i]);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

bool IsValidFileName(std::u16string_view name) {
    if (name.empty() || name.size() > 255 || name == u"." || name == u"..") return false;
    for (char16_t c : name) {
        if (c < 0x20) return false;
        switch (c) {
            case u'\\': case u'/': case u':': case u'*': case u'?':
            case u'"': case u'<': case u'>': case u'|':
                return false;
            default:
                break;
        }
    }
    return true;
}

bool HasWildcards(std::u16string_view name) { return name.find_first_of(u"*?") != std::u16string_view::npos; }

namespace {

// Iterative glob with one backtrack point for the last "*": linear in
// practice and never recursive, so a hostile pattern cannot blow the stack.
bool Glob(std::u16string_view p, std::u16string_view n) {
    std::size_t pi = 0, ni = 0, starP = std::u16string_view::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == u'*') {
            starP = pi++;
            starN = ni;
        } else if (pi < p.size() && (p[pi] == u'?' || FoldFileNameCase(p[pi]) == FoldFileNameCase(n[ni]))) {
            ++pi;
            ++ni;
        } else if (starP != std::u16string_view::npos) {
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == u'*') ++pi;
    return pi == p.size();
}

}  // namespace

bool MatchesFilePattern(std::u16string_view pattern, std::u16string_view name) {
    if (Glob(pattern, name)) return true;
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*")
        return Glob(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

}  // namespace platform
