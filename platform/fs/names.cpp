/*
 * Decides when two file names are the same, how they sort, which ones are allowed and which a find
 * pattern matches. Comparisons that ignore case go through FoldFileNameCase, so equality, order
 * and patterns agree about letters. The functions keep no state and work on single UTF-16 code
 * units, so a character outside the basic plane counts as two.
 */
#include "platform/fs/names.h"

#include <algorithm>

#include "platform/base/wstring.h"

namespace platform {

char16_t FoldFileNameCase(char16_t c) {
    // Upper case after folding, so that listings sort as the device's do
    // ("_" after the letters).
    return ToUpperCase(FoldCase(c));
}

bool FileNamesEqual(std::u16string_view a, std::u16string_view b) {
    // Folding maps one unit to one unit, so names of different length can never be equal.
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
    // Reached when the names differ at most in case: "A" (0x41) then comes before "a" (0x61),
    // which keeps the order fixed.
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
            // The last "*" takes one more character and matching restarts behind it. With "*ab" on
            // "aab", "b" fails against the second "a", so "*" takes the first "a" and "ab" matches
            // the rest.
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
