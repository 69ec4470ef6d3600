// Wide string helpers and the type-checked wide formatter.
//
// Text of the device is UTF-16 (WCHAR is char16_t). The calls below take
// WCHAR strings under the names the device's C library and strsafe use; they
// are overloads beside glibc's wchar_t functions, never those functions.
// Case-insensitive calls fold with the platform's own case table (simple
// Unicode case mappings of the BMP's bicameral scripts).
//
// The formatter is a variadic template: each argument keeps its type, so an
// argument that does not fit its conversion (a pointer for %d, a number for
// %s) prints a visible marker such as "<bad %d>" instead of reading
// garbage; a missing argument prints "<missing %s>". See docs/platform-base-kernel.md.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "types.h"

// ---- strsafe results ----------------------------------------------------------
#define STRSAFE_E_INSUFFICIENT_BUFFER ZKBD_HR(0x8007007A)
#define STRSAFE_E_INVALID_PARAMETER ZKBD_HR(0x80070057)
#define STRSAFE_E_END_OF_FILE ZKBD_HR(0x80070026)
#define STRSAFE_MAX_CCH 2147483647u

namespace platform {

// ---- case ----------------------------------------------------------------------
char16_t ToLowerCase(char16_t c);
char16_t ToUpperCase(char16_t c);
// The form two characters share when they differ only in case.
char16_t FoldCase(char16_t c);
// <0, 0, >0 comparing folded code units.
int CompareIgnoreCase(std::u16string_view a, std::u16string_view b);
bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

// ---- formatter -----------------------------------------------------------------
// One argument of a format call, with the kind of value it carries.
class FormatArgument {
public:
    enum class Kind { Signed, Unsigned, Char8, Pointer, WideString, NarrowString, Double };

    static FormatArgument Signed(std::int64_t v) { FormatArgument a(Kind::Signed); a.signed_ = v; return a; }
    static FormatArgument Unsigned(std::uint64_t v) { FormatArgument a(Kind::Unsigned); a.unsigned_ = v; return a; }
    static FormatArgument Char8(char v) { FormatArgument a(Kind::Char8); a.signed_ = static_cast<unsigned char>(v); return a; }
    static FormatArgument Pointer(const void* v) { FormatArgument a(Kind::Pointer); a.pointer_ = v; return a; }
    static FormatArgument Double(double v) { FormatArgument a(Kind::Double); a.double_ = v; return a; }
    // A null text prints "(null)".
    static FormatArgument Wide(const char16_t* text, std::size_t length = npos) {
        FormatArgument a(Kind::WideString); a.pointer_ = text; a.length_ = length; return a;
    }
    // Narrow text is in the device's ANSI code page (1252).
    static FormatArgument Narrow(const char* text, std::size_t length = npos) {
        FormatArgument a(Kind::NarrowString); a.pointer_ = text; a.length_ = length; return a;
    }

    Kind kind() const { return kind_; }
    std::int64_t signedValue() const { return signed_; }
    std::uint64_t unsignedValue() const { return unsigned_; }
    const void* pointer() const { return pointer_; }
    double doubleValue() const { return double_; }
    std::size_t length() const { return length_; }  // npos: terminated

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    explicit FormatArgument(Kind k) : kind_(k) {}
    Kind kind_;
    union {
        std::int64_t signed_;
        std::uint64_t unsigned_;
        const void* pointer_;
        double double_ = 0;
    };
    std::size_t length_ = npos;
};

using FormatArguments = std::span<const FormatArgument>;

template <typename T>
FormatArgument MakeFormatArgument(const T& value) {
    using D = std::decay_t<T>;
    if constexpr (std::is_array_v<T>) {
        const std::remove_extent_t<T>* decayed = value;
        return MakeFormatArgument(decayed);
    } else if constexpr (std::is_same_v<D, char>) {
        return FormatArgument::Char8(value);
    } else if constexpr (std::is_same_v<D, bool>) {
        return FormatArgument::Signed(value ? 1 : 0);
    } else if constexpr (std::is_enum_v<D>) {
        return MakeFormatArgument(static_cast<std::underlying_type_t<D>>(value));
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
        return FormatArgument::Signed(value);
    } else if constexpr (std::is_integral_v<D>) {
        return FormatArgument::Unsigned(value);
    } else if constexpr (std::is_floating_point_v<D>) {
        return FormatArgument::Double(static_cast<double>(value));
    } else if constexpr (std::is_same_v<D, const char16_t*> || std::is_same_v<D, char16_t*>) {
        return FormatArgument::Wide(value);
    } else if constexpr (std::is_same_v<D, std::u16string> || std::is_same_v<D, std::u16string_view>) {
        return FormatArgument::Wide(value.data(), value.size());
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        return FormatArgument::Narrow(value);
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        return FormatArgument::Narrow(value.data(), value.size());
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
        return FormatArgument::Pointer(nullptr);
    } else if constexpr (std::is_pointer_v<D>) {
        return FormatArgument::Pointer(reinterpret_cast<const void*>(value));
    } else {
        static_assert(std::is_pointer_v<D>, "this type cannot be formatted");
        return FormatArgument::Signed(0);
    }
}

template <typename... Args>
std::array<FormatArgument, sizeof...(Args)> MakeFormatArguments(const Args&... args) {
    return {MakeFormatArgument(args)...};
}

// Appends the formatted text to out (unbounded). A null format appends nothing.
void FormatAppend(std::u16string& out, const char16_t* format, FormatArguments args);

template <typename... Args>
std::u16string FormatWide(const char16_t* format, const Args&... args) {
    std::u16string out;
    auto list = MakeFormatArguments(args...);
    FormatAppend(out, format, list);
    return out;
}

// The same for UTF-8 text in and out (platform diagnostics).
std::string FormatUtf8(const char* format, FormatArguments args);
template <typename... Args>
std::string FormatNarrow(const char* format, const Args&... args) {
    auto list = MakeFormatArguments(args...);
    return FormatUtf8(format, list);
}

// Writes text into dest of capacity cch, always terminated. S_OK, or
// STRSAFE_E_INSUFFICIENT_BUFFER when it was cut.
HRESULT CopyTruncated(WCHAR* dest, std::size_t cch, std::u16string_view text, std::size_t* written = nullptr);

}  // namespace platform

// ---- lengths, copies, compares ---------------------------------------------------
std::size_t wcslen(const WCHAR* s);
std::size_t wcsnlen(const WCHAR* s, std::size_t max);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t n);
int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t n);
// Published meaning: copies at most n characters and pads with zeros; the
// result is not terminated when src has n characters or more.
WCHAR* wcsncpy(WCHAR* dest, const WCHAR* src, std::size_t n);
const WCHAR* wcschr(const WCHAR* s, WCHAR c);
WCHAR* wcschr(WCHAR* s, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* s, WCHAR c);
WCHAR* wcsrchr(WCHAR* s, WCHAR c);
const WCHAR* wcsstr(const WCHAR* s, const WCHAR* find);
WCHAR* wcsstr(WCHAR* s, const WCHAR* find);
// In-place case changes; return s.
WCHAR* _wcslwr(WCHAR* s);
WCHAR* _wcsupr(WCHAR* s);

int lstrlenW(LPCWSTR s);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
// Copies at most n - 1 characters and always terminates (for n > 0).
LPWSTR lstrcpynW(LPWSTR dest, LPCWSTR src, int n);

WCHAR towlower(WCHAR c);
WCHAR towupper(WCHAR c);
int iswspace(WCHAR c);
int iswdigit(WCHAR c);
int iswxdigit(WCHAR c);
int iswalpha(WCHAR c);
int iswupper(WCHAR c);
int iswlower(WCHAR c);

// ---- numbers from text -----------------------------------------------------------
// 32-bit results as on the device; out-of-range values are clamped.
LONG wcstol(const WCHAR* s, WCHAR** end, int base);
ULONG wcstoul(const WCHAR* s, WCHAR** end, int base);
double wcstod(const WCHAR* s, WCHAR** end);
int _wtoi(const WCHAR* s);
LONG _wtol(const WCHAR* s);

// ---- strsafe ---------------------------------------------------------------------
HRESULT StringCchLengthW(LPCWSTR s, std::size_t cchMax, std::size_t* length);
HRESULT StringCchCopyW(LPWSTR dest, std::size_t cchDest, LPCWSTR src);
HRESULT StringCchCopyNW(LPWSTR dest, std::size_t cchDest, LPCWSTR src, std::size_t cchToCopy);
HRESULT StringCchCatW(LPWSTR dest, std::size_t cchDest, LPCWSTR src);
HRESULT StringCchCatNW(LPWSTR dest, std::size_t cchDest, LPCWSTR src, std::size_t cchToAppend);
HRESULT StringCchVPrintfW(LPWSTR dest, std::size_t cchDest, LPCWSTR format, platform::FormatArguments args);
inline HRESULT StringCbLengthW(LPCWSTR s, std::size_t cbMax, std::size_t* bytes) {
    std::size_t n = 0;
    HRESULT hr = StringCchLengthW(s, cbMax / sizeof(WCHAR), &n);
    if (bytes) *bytes = n * sizeof(WCHAR);
    return hr;
}
inline HRESULT StringCbCopyW(LPWSTR dest, std::size_t cbDest, LPCWSTR src) {
    return StringCchCopyW(dest, cbDest / sizeof(WCHAR), src);
}
inline HRESULT StringCbCatW(LPWSTR dest, std::size_t cbDest, LPCWSTR src) {
    return StringCchCatW(dest, cbDest / sizeof(WCHAR), src);
}

template <typename... Args>
HRESULT StringCchPrintfW(LPWSTR dest, std::size_t cchDest, LPCWSTR format, const Args&... args) {
    auto list = platform::MakeFormatArguments(args...);
    return StringCchVPrintfW(dest, cchDest, format, list);
}
template <typename... Args>
HRESULT StringCbPrintfW(LPWSTR dest, std::size_t cbDest, LPCWSTR format, const Args&... args) {
    auto list = platform::MakeFormatArguments(args...);
    return StringCchVPrintfW(dest, cbDest / sizeof(WCHAR), format, list);
}

// Writes at most count characters including the terminator, always
// terminated (count > 0). Returns the length, or -1 when the text was cut.
int _vsnwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, platform::FormatArguments args);
template <typename... Args>
int _snwprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, const Args&... args) {
    auto list = platform::MakeFormatArguments(args...);
    return _vsnwprintf(buffer, count, format, list);
}
template <typename... Args>
int swprintf(WCHAR* buffer, std::size_t count, const WCHAR* format, const Args&... args) {
    auto list = platform::MakeFormatArguments(args...);
    return _vsnwprintf(buffer, count, format, list);
}
// Only on arrays, whose capacity the call knows; the device's limit of 1024
// characters applies as well.
template <std::size_t N, typename... Args>
int wsprintfW(WCHAR (&buffer)[N], const WCHAR* format, const Args&... args) {
    auto list = platform::MakeFormatArguments(args...);
    std::size_t n = N < 1024 ? N : 1024;
    int r = _vsnwprintf(buffer, n, format, list);
    return r < 0 ? static_cast<int>(wcslen(buffer)) : r;
}
