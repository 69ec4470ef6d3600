/*
 * Implements the device's wide string calls over 16-bit units, with a few shared helpers doing the
 * work. The compare calls differ only in the bound and the character mapping they give
 * CompareWith, while wcstol and wcstoul share ScanInteger and apply their own limits and sign
 * rules. The strsafe copy, append and print calls finish in CopyTruncated, which cuts and
 * terminates the text; wcsncpy follows its own padding rule instead.
 */
#include "platform/base/wstring.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/base/utf.h"

using platform::FoldCase;

namespace {

template <typename F>
int CompareWith(const WCHAR* a, const WCHAR* b, std::size_t n, F map) {
    // Null compares as an empty string, so two nulls are equal.
    a = a ? a : u"";
    b = b ? b : u"";
    for (std::size_t i = 0; i < n; ++i) {
        char16_t x = map(a[i]);
        char16_t y = map(b[i]);
        // The terminator takes part in the comparison, which makes a prefix sort first: "ab"
        // against "abc" compares 0 with c and gives -1.
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
    return 0;
}

char16_t Same(char16_t c) { return c; }

int DigitValue(WCHAR c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
    // Larger than the highest base, 36, so a single "less than base" test also stops at the
    // terminator and at punctuation.
    return 99;
}

// Reads an integer in the published way: blanks, sign, "0x" for base 16 or
// 0, digits. Returns the magnitude clamped to limit and where it stopped.
struct ScannedNumber {
    std::uint64_t magnitude = 0;
    bool negative = false;
    // Set once the value has passed the limit; it lets a caller tell a clamped result from one
    // that equals the limit.
    bool overflow = false;
    const WCHAR* end = nullptr;
};

ScannedNumber ScanInteger(const WCHAR* s, int base, std::uint64_t limit) {
    ScannedNumber r;
    r.end = s;
    // A null string or unusable base reports zero with end at the start, as if no number had been
    // found.
    if (!s || base < 0 || base == 1 || base > 36) return r;
    const WCHAR* p = s;
    while (iswspace(*p)) ++p;
    if (*p == u'+' || *p == u'-') r.negative = *p++ == u'-';
    // The prefix counts only when a hex digit follows. "0xg" therefore reads as 0 and stops at the
    // x.
    if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && DigitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        // The leading 0 is not skipped here, so a lone "0" still counts as a digit and moves end.
        base = p[0] == u'0' ? 8 : 10;
    }
    const WCHAR* digits = p;
    for (; DigitValue(*p) < base; ++p) {
        // Digits are still consumed after an overflow, so end lands behind the whole number rather
        // than in its middle.
        if (r.overflow) continue;
        // This cannot wrap: the callers' limits fit in 32 bits, and such a value times 36 plus a
        // digit fits in 64.
        std::uint64_t next = r.magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(DigitValue(*p));
        if (next > limit) {
            r.overflow = true;
            r.magnitude = limit;
        } else {
            r.magnitude = next;
        }
    }
    // Without digits, end stays at the original start, even if blanks or a sign were passed.
    if (p != digits) r.end = p;
    return r;
}

}  // namespace

std::size_t wcslen(const WCHAR* s) { return platform::WideLength(s); }

std::size_t wcsnlen(const WCHAR* s, std::size_t max) {
    std::size_t n = 0;
    if (s)
        while (n < max && s[n]) ++n;
    return n;
}

int wcscmp(const WCHAR* a, const WCHAR* b) { return CompareWith(a, b, std::numeric_limits<std::size_t>::max(), Same); }
int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t n) { return CompareWith(a, b, n, Same); }
int _wcsicmp(const WCHAR* a, const WCHAR* b) {
    return CompareWith(a, b, std::numeric_limits<std::size_t>::max(), FoldCase);
}
int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t n) { return CompareWith(a, b, n, FoldCase); }

WCHAR* wcsncpy(WCHAR* dest, const WCHAR* src, std::size_t n) {
    std::size_t i = 0;
    // A null source copies nothing, and the loop below then fills dest with zeros.
    if (src)
        for (; i < n && src[i]; ++i) dest[i] = src[i];
    for (; i < n; ++i) dest[i] = 0;
    return dest;
}

const WCHAR* wcschr(const WCHAR* s, WCHAR c) {
    if (!s) return nullptr;
    for (;; ++s) {
        // The match is tested before the terminator, so searching for 0 returns the terminator's
        // position.
        if (*s == c) return s;
        if (!*s) return nullptr;
    }
}
// The cast selects the const overload; without it this function would call itself.
WCHAR* wcschr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcschr(static_cast<const WCHAR*>(s), c)); }

const WCHAR* wcsrchr(const WCHAR* s, WCHAR c) {
    if (!s) return nullptr;
    const WCHAR* found = nullptr;
    for (;; ++s) {
        if (*s == c) found = s;
        if (!*s) return found;
    }
}
WCHAR* wcsrchr(WCHAR* s, WCHAR c) { return const_cast<WCHAR*>(wcsrchr(static_cast<const WCHAR*>(s), c)); }

const WCHAR* wcsstr(const WCHAR* s, const WCHAR* find) {
    if (!s) return nullptr;
    // An empty or null search text matches at the start.
    if (!find || !*find) return s;
    std::u16string_view hay(s);
    auto at = hay.find(std::u16string_view(find));
    return at == std::u16string_view::npos ? nullptr : s + at;
}
WCHAR* wcsstr(WCHAR* s, const WCHAR* find) { return const_cast<WCHAR*>(wcsstr(static_cast<const WCHAR*>(s), find)); }

WCHAR* _wcslwr(WCHAR* s) {
    for (WCHAR* p = s; p && *p; ++p) *p = platform::ToLowerCase(*p);
    return s;
}
WCHAR* _wcsupr(WCHAR* s) {
    for (WCHAR* p = s; p && *p; ++p) *p = platform::ToUpperCase(*p);
    return s;
}

int lstrlenW(LPCWSTR s) { return static_cast<int>(wcslen(s)); }
int lstrcmpW(LPCWSTR a, LPCWSTR b) { return wcscmp(a, b); }
int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return _wcsicmp(a, b); }

LPWSTR lstrcpynW(LPWSTR dest, LPCWSTR src, int n) {
    if (!dest || n <= 0) return dest;
    // The capacity n includes the terminator: with n = 4, "hello" is stored as "hel". A null
    // source stores an empty string.
    platform::CopyTruncated(dest, static_cast<std::size_t>(n), platform::WideView(src));
    return dest;
}

WCHAR towlower(WCHAR c) { return platform::ToLowerCase(c); }
WCHAR towupper(WCHAR c) { return platform::ToUpperCase(c); }

// Zero is not a blank, which is what stops the blank-skipping loops in the number parsers at the
// end of the text.
int iswspace(WCHAR c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
int iswdigit(WCHAR c) { return c >= u'0' && c <= u'9'; }
int iswxdigit(WCHAR c) { return DigitValue(c) < 16; }
// Case is derived from the mapping: a character is upper case when lowering it changes it, so
// caseless letters are neither upper nor lower.
int iswupper(WCHAR c) { return platform::ToLowerCase(c) != c; }
int iswlower(WCHAR c) { return platform::ToUpperCase(c) != c; }
int iswalpha(WCHAR c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    // Letters of the bicameral scripts, and the big caseless letter blocks.
    return iswupper(c) || iswlower(c) || c == 0xDF || (c >= 0x05D0 && c <= 0x05EA) || (c >= 0x0620 && c <= 0x064A) ||
           (c >= 0x0E01 && c <= 0x0E30) || (c >= 0x3041 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7A3);
}

LONG wcstol(const WCHAR* s, WCHAR** end, int base) {
    constexpr std::uint64_t kMax = 0x7FFFFFFF;
    // The limit is one above the positive maximum so that -2147483648 can be read exactly. Without
    // a minus sign the same magnitude is clamped to 2147483647 below.
    ScannedNumber r = ScanInteger(s, base, kMax + 1);
    if (end) *end = const_cast<WCHAR*>(r.end);
    if (r.negative) return static_cast<LONG>(-static_cast<std::int64_t>(r.magnitude));
    return static_cast<LONG>(r.magnitude > kMax ? kMax : r.magnitude);
}

ULONG wcstoul(const WCHAR* s, WCHAR** end, int base) {
    ScannedNumber r = ScanInteger(s, base, 0xFFFFFFFFu);
    if (end) *end = const_cast<WCHAR*>(r.end);
    // Overflow is decided before the sign: "-4294967296" gives 0xFFFFFFFF. A value in range is
    // negated modulo 2^32, so "-1" gives 0xFFFFFFFF too.
    if (r.overflow) return 0xFFFFFFFFu;
    auto v = static_cast<ULONG>(r.magnitude);
    return r.negative ? static_cast<ULONG>(0u - v) : v;
}

int _wtoi(const WCHAR* s) { return wcstol(s, nullptr, 10); }
LONG _wtol(const WCHAR* s) { return wcstol(s, nullptr, 10); }

double wcstod(const WCHAR* s, WCHAR** end) {
    // Set first so that the early returns below report that nothing was consumed.
    if (end) *end = const_cast<WCHAR*>(s);
    if (!s) return 0;
    const WCHAR* p = s;
    while (iswspace(*p)) ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
    // Numbers are ASCII; the rest of the text does not matter.
    std::string ascii;
    // One char is stored per source unit, so an offset in ascii is also an offset from p. Copying
    // stops at a blank, a control or non-ASCII character, or after 512 characters.
    for (const WCHAR* q = p; *q > 0x20 && *q < 0x7F && ascii.size() < 512; ++q) ascii += static_cast<char>(*q);
    // from_chars accepts a minus of its own, so "--5" would otherwise be read as a number.
    if (!ascii.empty() && (ascii[0] == '+' || ascii[0] == '-')) return 0;  // a second sign
    double value = 0;
    auto [stop, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (stop == ascii.data()) return 0;
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; the published result is
        // +-HUGE_VAL on overflow and 0 on underflow.
        std::string text(ascii.c_str(), static_cast<std::size_t>(stop - ascii.c_str()));
        value = std::strtod(text.c_str(), nullptr);
    }
    // For "  -2.5kg", p is at index 3 and three characters were used, so end points to the k at
    // index 6.
    if (end) *end = const_cast<WCHAR*>(p + (stop - ascii.data()));
    return negative ? -value : value;
}

// ---- strsafe ---------------------------------------------------------------------

namespace platform {

HRESULT CopyTruncated(WCHAR* dest, std::size_t cch, std::u16string_view text, std::size_t* written) {
    if (written) *written = 0;
    if (!dest || cch == 0 || cch > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
    // One place is kept for the terminator: with cch = 4, "abc" fits whole, while "hello" is cut
    // to "hel" and reported as insufficient.
    std::size_t n = text.size() < cch ? text.size() : cch - 1;
    text.copy(dest, n);
    dest[n] = 0;
    if (written) *written = n;
    return n == text.size() ? S_OK : STRSAFE_E_INSUFFICIENT_BUFFER;
}

}  // namespace platform

HRESULT StringCchLengthW(LPCWSTR s, std::size_t cchMax, std::size_t* length) {
    if (length) *length = 0;
    if (!s || cchMax > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
    std::size_t n = wcsnlen(s, cchMax);
    // No terminator was found within cchMax characters. A cchMax of 0 also ends here.
    if (n == cchMax) return STRSAFE_E_INVALID_PARAMETER;
    if (length) *length = n;
    return S_OK;
}

HRESULT StringCchCopyW(LPWSTR dest, std::size_t cchDest, LPCWSTR src) {
    return platform::CopyTruncated(dest, cchDest, platform::WideView(src));
}

HRESULT StringCchCopyNW(LPWSTR dest, std::size_t cchDest, LPCWSTR src, std::size_t cchToCopy) {
    if (cchToCopy > STRSAFE_MAX_CCH) {
        // A refused count still leaves a usable dest holding an empty string.
        if (dest && cchDest > 0 && cchDest <= STRSAFE_MAX_CCH) dest[0] = 0;
        return STRSAFE_E_INVALID_PARAMETER;
    }
    // wcsnlen reads no further than cchToCopy, so src need not be terminated when it holds at
    // least that many characters.
    return platform::CopyTruncated(dest, cchDest, {src ? src : u"", wcsnlen(src, cchToCopy)});
}

HRESULT StringCchCatNW(LPWSTR dest, std::size_t cchDest, LPCWSTR src, std::size_t cchToAppend) {
    if (!dest || cchDest == 0 || cchDest > STRSAFE_MAX_CCH || cchToAppend > STRSAFE_MAX_CCH)
        return STRSAFE_E_INVALID_PARAMETER;
    std::size_t have = wcsnlen(dest, cchDest);
    if (have == cchDest) return STRSAFE_E_INVALID_PARAMETER;  // not terminated: nothing to append to
    // Copying starts on the old terminator. With "ab" in a buffer of 5, three places remain, so
    // appending "wxyz" leaves "abwx" and reports a cut.
    return platform::CopyTruncated(dest + have, cchDest - have, {src ? src : u"", wcsnlen(src, cchToAppend)});
}

HRESULT StringCchCatW(LPWSTR dest, std::size_t cchDest, LPCWSTR src) {
    // The largest count StringCchCatNW accepts, used here to mean the whole of src.
    return StringCchCatNW(dest, cchDest, src, STRSAFE_MAX_CCH);
}

HRESULT StringCchVPrintfW(LPWSTR dest, std::size_t cchDest, LPCWSTR format, platform::FormatArguments args) {
    if (!dest || cchDest == 0 || cchDest > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
    // The text is built completely before dest is written, so an argument may point into dest
    // itself.
    std::u16string text;
    platform::FormatAppend(text, format, args);
    return platform::CopyTruncated(dest, cchDest, text);
}

int _vsnwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, platform::FormatArguments args) {
    if (!buffer || count == 0) return -1;
    std::u16string text;
    platform::FormatAppend(text, format, args);
    std::size_t written = 0;
    // The capacity is lowered to the maximum because CopyTruncated would refuse a larger one. When
    // the text is cut, the buffer still holds its terminated beginning although -1 is returned.
    HRESULT hr = platform::CopyTruncated(buffer, count > STRSAFE_MAX_CCH ? STRSAFE_MAX_CCH : count, text, &written);
    return hr == S_OK ? static_cast<int>(written) : -1;
}
