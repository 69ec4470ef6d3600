// Comparisons of 8-bit text that fold only the ASCII letters, as INI names
// and URL schemes are compared; bytes above 127 must match exactly.
#pragma once

namespace foundation_detail {

inline int AsciiLower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// True when a and b are equal, ASCII case ignored; null equals nothing.
template <typename C>
bool EqualsIgnoringAsciiCase(const C* a, const C* b) {
    if (!a || !b) return false;
    for (;; ++a, ++b) {
        if (AsciiLower(*a) != AsciiLower(*b)) return false;
        if (!*a) return true;
    }
}

// True when text begins with prefix, ASCII case ignored.
template <typename C>
bool StartsWithIgnoringAsciiCase(const C* text, const char* prefix) {
    if (!text) return false;
    for (; *prefix; ++text, ++prefix)
        if (AsciiLower(*text) != AsciiLower(static_cast<unsigned char>(*prefix))) return false;
    return true;
}

}  // namespace foundation_detail
