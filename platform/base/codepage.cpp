/*
 * Converts text between UTF-16 and the two 8-bit encodings known here, Windows-1252 and UTF-8.
 * MultiByteToWideChar and WideCharToMultiByte check the arguments first and the flags second,
 * build the whole result in a temporary string, and pass it to Deliver, so a failed call leaves
 * the output buffer untouched; failure is 0 with the last error set. wcstombs and mbstowcs write
 * straight into the destination instead, one character at a time, and report failure as -1 without
 * setting the last error. Both pairs use the same 1252 mapping, which other platform code reaches
 * through codepage_internal.h.
 */
#include "platform/base/codepage.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/base/codepage_internal.h"
#include "platform/base/lasterror.h"
#include "platform/base/utf.h"

namespace platform {

namespace {

// Bytes 0x80..0x9F of Windows-1252; its five unused bytes stand for the
// C1 controls of the same number.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// CP_OEMCP is not accepted: a call with it ends in ERROR_INVALID_PARAMETER.
bool IsAnsiCodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_THREAD_ACP || codePage == 1252; }

// True when text is well-formed UTF-8 (no overlong forms, surrogates or
// values beyond U+10FFFF).
bool IsWellFormedUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and
        // pass the ASCII test below.
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte tells how many continuation bytes follow: 0xE2 & 0xF0 is 0xE0, so 2. A
        // stray continuation byte, or 0xF8 and above, gives -1.
        int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || i + extra >= text.size()) return false;
        // The shift leaves the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes.
        // E2 82 AC starts as 0x2, grows to 0x82 and ends as 0x20AC.
        char32_t c = b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80) return false;
            c = (c << 6) | (n & 0x3F);
        }
        // The smallest value that needs each length; anything lower is overlong, as C0 80, which
        // decodes to 0. Entry 0 is not reached, since ASCII was handled above.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

bool HasLoneSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Steps over the low half, which on its own would count as lone.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// The flags each call knows, and those UTF-8 takes (the composition and
// glyph flags mean nothing to it, and the invalid-character flag of the
// wide-to-byte call is for UTF-8 alone).
constexpr DWORD kToWideFlags = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
constexpr DWORD kToWideUtf8Flags = MB_ERR_INVALID_CHARS;
constexpr DWORD kToBytesAnsiFlags =
    WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_COMPOSITECHECK | WC_NO_BEST_FIT_CHARS;
constexpr DWORD kToBytesUtf8Flags = WC_ERR_INVALID_CHARS;

bool ToWideFlagsFit(UINT codePage, DWORD flags) {
    if (codePage == CP_UTF8) return (flags & ~kToWideUtf8Flags) == 0;
    return (flags & ~kToWideFlags) == 0 && (flags & (MB_PRECOMPOSED | MB_COMPOSITE)) != (MB_PRECOMPOSED | MB_COMPOSITE);
}

bool ToBytesFlagsFit(UINT codePage, DWORD flags) {
    return (flags & ~(codePage == CP_UTF8 ? kToBytesUtf8Flags : kToBytesAnsiFlags)) == 0;
}

bool IsKnownCodePage(UINT codePage) { return IsAnsiCodePage(codePage) || codePage == CP_UTF8; }

// Hands out a converted text by the rules of both calls.
template <typename Char>
int Deliver(const std::basic_string<Char>& text, Char* out, int capacity) {
    if (text.size() > 0x7FFFFFFF) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    int n = static_cast<int>(text.size());
    // Comes before the size test, or a request for the needed size would fail as a too small
    // buffer.
    if (capacity == 0) return n;
    if (capacity < n) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(out, text.data(), text.size() * sizeof(Char));
    return n;
}

}  // namespace

char16_t AnsiToWide(unsigned char byte) { return byte >= 0x80 && byte < 0xA0 ? kHigh1252[byte - 0x80] : byte; }

std::u16string AnsiToWide(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) out += AnsiToWide(static_cast<unsigned char>(c));
    return out;
}

int WideToAnsi(char16_t c) {
    // 0x80..0x9F is left to the table, where position gives the byte: 0x20AC is entry 0, so 0x80.
    // U+0080 is not in the table and gives -1, while U+0081 maps to 0x81.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh1252[i] == c) return 0x80 + i;
    return -1;
}

}  // namespace platform

UINT GetACP() { return 1252; }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wide, int cchWideChar) {
    if (!multiByte || cbMultiByte == 0 || cchWideChar < 0 || (cchWideChar > 0 && !wide) ||
        (wide && static_cast<const void*>(wide) == static_cast<const void*>(multiByte)) ||
        !platform::IsKnownCodePage(codePage))
        return platform::Fail(ERROR_INVALID_PARAMETER);
    if (!platform::ToWideFlagsFit(codePage, flags)) return platform::Fail(ERROR_INVALID_FLAGS);
    // Any negative length means a terminated source, terminator included.
    std::string_view in(multiByte, cbMultiByte < 0 ? std::strlen(multiByte) + 1 : static_cast<std::size_t>(cbMultiByte));
    std::u16string text;
    if (platform::IsAnsiCodePage(codePage)) {
        text = platform::AnsiToWide(in);
    } else {  // UTF-8
        // Has to be checked beforehand, because FromUtf8 never fails and would turn bad bytes into
        // U+FFFD.
        if ((flags & MB_ERR_INVALID_CHARS) && !platform::IsWellFormedUtf8(in))
            return platform::Fail(ERROR_NO_UNICODE_TRANSLATION);
        text = platform::FromUtf8(in);
    }
    return platform::Deliver(text, wide, cchWideChar);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int cchWideChar, LPSTR multiByte, int cbMultiByte,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    if (!wide || cchWideChar == 0 || cbMultiByte < 0 || (cbMultiByte > 0 && !multiByte) ||
        (multiByte && static_cast<const void*>(wide) == static_cast<const void*>(multiByte)) ||
        !platform::IsKnownCodePage(codePage))
        return platform::Fail(ERROR_INVALID_PARAMETER);
    if (!platform::ToBytesFlagsFit(codePage, flags)) return platform::Fail(ERROR_INVALID_FLAGS);
    std::u16string_view in(wide, cchWideChar < 0 ? platform::WideLength(wide) + 1 : static_cast<std::size_t>(cchWideChar));
    std::string text;
    if (platform::IsAnsiCodePage(codePage)) {
        // Only the first byte of defaultChar is used; each character that cannot be mapped yields
        // one byte.
        char fallback = defaultChar ? *defaultChar : '?';
        bool used = false;
        for (std::size_t i = 0; i < in.size(); ++i) {
            int b = platform::WideToAnsi(in[i]);
            if (b < 0) {
                used = true;
                b = static_cast<unsigned char>(fallback);
                // A pair of surrogates is one character.
                if (in[i] >= 0xD800 && in[i] <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF)
                    ++i;
            }
            text += static_cast<char>(b);
        }
        // Set before Deliver runs, so the caller gets it from a size query or a too small buffer
        // as well.
        if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
    } else {  // UTF-8
        if (defaultChar || usedDefaultChar) return platform::Fail(ERROR_INVALID_PARAMETER);
        if ((flags & WC_ERR_INVALID_CHARS) && platform::HasLoneSurrogate(in))
            return platform::Fail(ERROR_NO_UNICODE_TRANSLATION);
        text = platform::ToUtf8(in);
    }
    return platform::Deliver(text, multiByte, cbMultiByte);
}

std::size_t wcstombs(char* dest, const WCHAR* src, std::size_t count) {
    if (!src) return static_cast<std::size_t>(-1);
    std::size_t n = 0;
    for (; src[n]; ++n) {
        int b = platform::WideToAnsi(src[n]);
        // Bytes already written to dest stay there, without a terminator.
        if (b < 0) return static_cast<std::size_t>(-1);
        if (dest) {
            if (n >= count) return n;
            dest[n] = static_cast<char>(b);
        }
    }
    // When the text fills all count bytes there is no terminator, so a result equal to count means
    // the caller must add one itself.
    if (dest && n < count) dest[n] = 0;
    return n;
}

std::size_t mbstowcs(WCHAR* dest, const char* src, std::size_t count) {
    if (!src) return static_cast<std::size_t>(-1);
    std::size_t n = 0;
    for (; src[n]; ++n) {
        // Every byte has a character in 1252, so with a null dest the loop just counts the source
        // bytes.
        if (dest) {
            if (n >= count) return n;
            dest[n] = platform::AnsiToWide(static_cast<unsigned char>(src[n]));
        }
    }
    if (dest && n < count) dest[n] = 0;
    return n;
}
