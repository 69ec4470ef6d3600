/*
 * Checks the conversions between byte strings and UTF-16 text, through the Windows calls and
 * through the C library functions, for the ANSI code page 1252 and UTF-8. Two helpers ask for the
 * size, convert into a buffer of just that size and expect the same count both times; tests of
 * plain mappings go through them. Tests of error codes, terminators, flags and untouched buffers
 * call the functions directly, because there the arguments themselves are under test. The last
 * error is read straight after the failing call, before another call can change it.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// The length is passed explicitly, so no terminator is counted or stored. Empty input makes both
// calls return 0 and gives an empty string.
std::u16string ToWide(UINT cp, const std::string& bytes) {
    int n = MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string out(static_cast<std::size_t>(n), u'\0');
    EXPECT_EQ(MultiByteToWideChar(cp, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
    return out;
}

// Both calls set the flag, and the caller sees the value from the second. It must stay null for
// UTF-8, which refuses the pointer.
std::string ToNarrow(UINT cp, const std::u16string& text, BOOL* usedDefault = nullptr) {
    int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, usedDefault);
    std::string out(static_cast<std::size_t>(n), '\0');
    EXPECT_EQ(WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, usedDefault), n);
    return out;
}

}  // namespace

TEST(CodePages, Windows1252MapsItsHighBytesBothWays) {
    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in 1252; they map to the control code of
    // the same number, so that every byte survives the way there and back.
    struct Case {
        unsigned char byte;
        char16_t wide;
    } cases[] = {
        {0x41, u'A'},     {0x80, 0x20AC}, {0x81, 0x0081}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x8D, 0x008D},
        {0x8F, 0x008F},   {0x90, 0x0090}, {0x92, 0x2019}, {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178},
        {0xA0, 0x00A0},   {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (UINT cp : {CP_ACP, 1252u}) {
        for (const auto& c : cases) {
            std::string byte(1, static_cast<char>(c.byte));
            EXPECT_EQ(ToWide(cp, byte), std::u16string(1, c.wide)) << int(c.byte);
            EXPECT_EQ(ToNarrow(cp, std::u16string(1, c.wide)), byte) << int(c.byte);
        }
    }
    BOOL used = FALSE;
    // The surrogate pair is two units but one character, so it becomes one question mark, as
    // U+0100 does.
    EXPECT_EQ(ToNarrow(CP_ACP, u"a\u0100\U0001F600b", &used), "a??b");
    EXPECT_TRUE(used);
    // The flag is still TRUE from the call before, so FALSE afterwards shows that the call clears
    // it and doesn't only set it.
    ToNarrow(CP_ACP, u"plain", &used);
    EXPECT_FALSE(used);
    char dash = '-';
    char out[8] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u0100x", 2, out, 8, &dash, nullptr), 2);
    EXPECT_EQ(std::string(out, 2), "-x");
}

TEST(CodePages, Utf8RoundTripsAndReplacesIllFormedInput) {
    std::u16string text = u"Gr\u00fc\u00dfe \u20ac \u03a9 \U0001F600";
    // The literal is split before the e, which would otherwise be read as another digit of the hex
    // escape.
    std::string utf8 = "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xce\xa9 \xf0\x9f\x98\x80";
    EXPECT_EQ(ToNarrow(CP_UTF8, text), utf8);
    EXPECT_EQ(ToWide(CP_UTF8, utf8), text);
    // Each bad byte gets its own U+FFFD: one for 0xFF, and two for the overlong pair C0 AF.
    EXPECT_EQ(ToWide(CP_UTF8, "a\xff" "b\xc0\xaf"), u"a\ufffdb\ufffd\ufffd");
    WCHAR out[8];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xff", 2, out, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // A surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(ToNarrow(CP_UTF8, std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
    char narrow[8];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"\xd800", 1, narrow, 8, nullptr, nullptr), 0);
    BOOL used = FALSE;
    // The text itself is convertible; the pointer for the default-character flag is what UTF-8
    // refuses.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 8, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePages, TerminatedInputCountsTheTerminatorAndSizeQueriesWriteNothing) {
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
    // Two bytes make one character, and the terminator makes 2. The other way the same letter
    // needs 2 bytes in UTF-8 and 1 in 1252, giving 3 and 2.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xc3\xa9", -1, nullptr, 0), 2);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9", -1, nullptr, 0, nullptr, nullptr), 3);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00e9", -1, nullptr, 0, nullptr, nullptr), 2);

    WCHAR wide[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 4), 4);
    EXPECT_EQ(std::u16string(wide), u"abc");
    SetLastError(0);
    // Four letters and the terminator need five units, one more than the buffer has.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcd", -1, wide, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    char narrow[2] = {'#', '#'};
    // The letter needs two bytes and only one is offered; the mark in the buffer must survive, so
    // no half character is written.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9", 1, narrow, 1, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(narrow[0], '#');

    // A length of 0 is an error, not an empty text.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, wide, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(437, 0, "abc", 3, wide, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetACP(), 1252u);
}

TEST(CodePages, CLibraryConversionsUseTheAnsiCodePage) {
    char narrow[8];
    EXPECT_EQ(wcstombs(static_cast<char*>(nullptr), u"caf\u00e9\u20ac", 0), 5u);
    EXPECT_EQ(wcstombs(narrow, u"caf\u00e9\u20ac", sizeof narrow), 5u);
    EXPECT_EQ(std::string(narrow), "caf\xe9\x80");
    // The limit is reached before the terminator, so none is written and the result must be read
    // by length.
    EXPECT_EQ(wcstombs(narrow, u"abcdef", 3), 3u);
    EXPECT_EQ(std::string(narrow, 3), "abc");
    // The C function fails on a character that 1252 lacks, where WideCharToMultiByte puts a
    // question mark.
    EXPECT_EQ(wcstombs(narrow, u"\u0100", sizeof narrow), static_cast<std::size_t>(-1));
    WCHAR wide[8];
    EXPECT_EQ(mbstowcs(wide, "\x80x", 8), 2u);
    EXPECT_EQ(std::u16string(wide), u"\u20acx");
    EXPECT_EQ(mbstowcs(static_cast<WCHAR*>(nullptr), "abc", 0), 3u);
}

TEST(CodePages, AnyNegativeSourceLengthMeansATerminatedSource) {
    for (int length : {-1, -2, -1000, INT_MIN}) {
        SCOPED_TRACE(length);
        for (UINT cp : {CP_ACP, CP_UTF8}) {
            WCHAR wide[8] = {};
            // UTF-8 reads the last two bytes as one letter, 3 and the terminator; 1252 reads each
            // byte as a character, 4 and the terminator.
            EXPECT_EQ(MultiByteToWideChar(cp, 0, "ab\xc3\xa9", length, nullptr, 0), cp == CP_UTF8 ? 4 : 5);
            EXPECT_EQ(MultiByteToWideChar(cp, 0, "abc", length, wide, 8), 4);
            EXPECT_EQ(std::u16string(wide), u"abc");
            char narrow[8] = {};
            EXPECT_EQ(WideCharToMultiByte(cp, 0, u"ab\u00e9", length, nullptr, 0, nullptr, nullptr), cp == CP_UTF8 ? 5 : 4);
            EXPECT_EQ(WideCharToMultiByte(cp, 0, u"abc", length, narrow, 8, nullptr, nullptr), 4);
            EXPECT_EQ(std::string(narrow), "abc");
        }
    }
}

TEST(CodePages, FlagsTheCallOrTheCodePageDoesNotKnowFailWithInvalidFlags) {
    // Whether a flag is accepted depends on the direction and the code page: MB_PRECOMPOSED passes
    // for 1252 but not for UTF-8, and WC_ERR_INVALID_CHARS the other way round. Flags that
    // contradict each other, such as MB_PRECOMPOSED with MB_COMPOSITE, are refused together.
    struct Case {
        bool wideToNarrow;
        UINT codePage;
        DWORD flags;
        bool accepted;
    } cases[] = {
        {false, CP_ACP, 0x10, false},
        {false, CP_ACP, 0x80000000u, false},
        {false, CP_UTF8, 0x10, false},
        {false, CP_ACP, MB_PRECOMPOSED | MB_COMPOSITE, false},
        {false, CP_UTF8, MB_PRECOMPOSED, false},
        {false, CP_UTF8, MB_USEGLYPHCHARS, false},
        {false, CP_ACP, MB_PRECOMPOSED | MB_ERR_INVALID_CHARS, true},
        {false, CP_ACP, MB_USEGLYPHCHARS, true},
        {false, 1252, MB_COMPOSITE, true},
        {false, CP_UTF8, MB_ERR_INVALID_CHARS, true},
        {true, CP_ACP, 0x100, false},
        {true, CP_ACP, 0x800, false},
        {true, CP_UTF8, 0x100, false},
        {true, CP_UTF8, 0x800, false},
        {true, CP_ACP, 0x1, false},
        {true, CP_ACP, WC_ERR_INVALID_CHARS, false},
        {true, CP_UTF8, WC_NO_BEST_FIT_CHARS, false},
        {true, CP_UTF8, WC_COMPOSITECHECK, false},
        {true, CP_ACP, WC_NO_BEST_FIT_CHARS, true},
        {true, 1252, WC_COMPOSITECHECK | WC_DEFAULTCHAR, true},
        {true, CP_ACP, WC_COMPOSITECHECK | WC_DISCARDNS, true},
        {true, CP_ACP, WC_COMPOSITECHECK | WC_SEPCHARS, true},
        {true, CP_UTF8, WC_ERR_INVALID_CHARS, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.wideToNarrow ? "to bytes" : "to wide") << " cp " << c.codePage
                                        << " flags 0x" << std::hex << c.flags);
        // Cleared so that the 0 expected after an accepted call shows that success leaves the last
        // error alone.
        SetLastError(0);
        WCHAR wide[4] = {u'#'};
        char narrow[4] = {'#'};
        const int result = c.wideToNarrow
                               ? WideCharToMultiByte(c.codePage, c.flags, u"ab", 2, narrow, 4, nullptr, nullptr)
                               : MultiByteToWideChar(c.codePage, c.flags, "ab", 2, wide, 4);
        if (c.accepted) {
            EXPECT_EQ(result, 2);
            EXPECT_EQ(GetLastError(), 0u);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
            EXPECT_EQ(wide[0], u'#');
            EXPECT_EQ(narrow[0], '#');
        }
    }
    // A parameter that is wrong as well is reported as that.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0x10, nullptr, 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Both the code page and the flag are unacceptable here, and the code page decides the error.
    EXPECT_EQ(WideCharToMultiByte(437, 0x100, u"ab", 2, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
