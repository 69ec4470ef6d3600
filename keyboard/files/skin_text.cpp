/*
 * Bounded copying and appending, and case-blind comparison, of null-terminated wide strings; a
 * copy is an append to a buffer emptied first.
 */
#include "keyboard/files/skin_text.h"

#include <windows.h>

int WideLen(const WCHAR* text) {
    int n = 0;
    while (text && text[n]) ++n;
    return n;
}

BOOL AppendWide(WCHAR* buffer, int capacity, const WCHAR* text) {
    int used = WideLen(buffer);
    int add = WideLen(text);
    // The 1 is the terminator: with 3 characters used and a capacity of 8, a text of 4 fits and
    // one of 5 is refused.
    if (used + add + 1 > capacity) return 0;
    for (int i = 0; i < add; ++i) buffer[used + i] = text[i];
    buffer[used + add] = 0;
    return 1;
}

BOOL CopyWide(WCHAR* buffer, int capacity, const WCHAR* text) {
    if (capacity < 1) return 0;
    // A text that does not fit therefore leaves an empty string, not a shortened one.
    buffer[0] = 0;
    return AppendWide(buffer, capacity, text);
}

WCHAR FoldWide(WCHAR c) { return towlower(c); }

BOOL EqualNoCase(const WCHAR* a, const WCHAR* b) { return _wcsicmp(a, b) == 0; }

BOOL EndsWithNoCase(const WCHAR* text, const WCHAR* tail) {
    int n = WideLen(text);
    int m = WideLen(tail);
    // The length test comes first, as a longer tail would put the pointer before the start of
    // text.
    return n >= m && EqualNoCase(text + n - m, tail);
}
