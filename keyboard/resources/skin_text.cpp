#include "keyboard/resources/skin_text.h"

// A null text counts as empty.
int WideLen(const WCHAR* text) {
    int n = 0;
    while (text && text[n]) ++n;
    return n;
}

BOOL AppendWide(WCHAR* buffer, int capacity, const WCHAR* text) {
    int used = WideLen(buffer);
    int add = WideLen(text);
    // The terminator needs room too: 3 characters plus 4 more take a capacity of 8.
    if (used + add + 1 > capacity) return 0;
    for (int i = 0; i < add; ++i) buffer[used + i] = text[i];
    buffer[used + add] = 0;
    return 1;
}

BOOL CopyWide(WCHAR* buffer, int capacity, const WCHAR* text) {
    if (capacity < 1) return 0;
    // Emptied first, so text that does not fit leaves an empty string.
    buffer[0] = 0;
    return AppendWide(buffer, capacity, text);
}

WCHAR FoldWide(WCHAR c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<WCHAR>(c + 0x20);
    return c;
}

BOOL EqualNoCase(const WCHAR* a, const WCHAR* b) {
    for (; *a && *b; ++a, ++b)
        if (FoldWide(*a) != FoldWide(*b)) return 0;
    return *a == *b;
}

BOOL EndsWithNoCase(const WCHAR* text, const WCHAR* tail) {
    int n = WideLen(text);
    int m = WideLen(tail);
    return n >= m && EqualNoCase(text + n - m, tail);
}
