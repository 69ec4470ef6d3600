/*
 * Checks wide-string functions in the Windows and C library style: bounded copying, lengths,
 * comparing without case, searching and reading numbers. Much of it is about edges, such as
 * whether a limit includes the terminator, what is left in the output after a failure and where an
 * end pointer stops. Each test sets up its own buffers, but within a test later checks often build
 * on the text an earlier call left behind.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/base/utf.h"

#include <algorithm>
#include <string>

namespace {

// A buffer with guard characters on both sides, to see writes outside.
struct Guarded {
    WCHAR slots[12];
    Guarded() { std::fill(std::begin(slots), std::end(slots), u'#'); }
    WCHAR* data() { return slots + 2; }  // 8 usable characters
    // Has to match data(): slots 2 to 9 are usable, so the guards are 0, 1, 10 and 11. Changing
    // the array size means changing all three places.
    bool GuardsIntact() const { return slots[0] == u'#' && slots[1] == u'#' && slots[10] == u'#' && slots[11] == u'#'; }
};

}  // namespace

TEST(WideStrings, BoundedCopyAndAppendTruncateTerminateAndStayInside) {
    Guarded g;
    // Nine characters for eight slots: seven are kept and the eighth takes the terminator.
    EXPECT_EQ(StringCchCopyW(g.data(), 8, u"Keyboard!"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(g.data()), u"Keyboar");
    EXPECT_EQ(StringCchCopyW(g.data(), 8, u"Key"), S_OK);
    EXPECT_EQ(StringCchCatW(g.data(), 8, u"bo"), S_OK);
    EXPECT_EQ(std::u16string(g.data()), u"Keybo");
    // Five characters are already there, so just "ar" fits before the terminator.
    EXPECT_EQ(StringCchCatW(g.data(), 8, u"ardXYZ"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(g.data()), u"Keyboar");
    EXPECT_EQ(StringCchCatW(g.data(), 8, u"x"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(g.data()), u"Keyboar");
    // The last argument limits how much of the source is wanted, so stopping after two characters
    // counts as success and not as a cut.
    EXPECT_EQ(StringCchCopyNW(g.data(), 8, u"abcdef", 2), S_OK);
    EXPECT_EQ(std::u16string(g.data()), u"ab");
    EXPECT_EQ(StringCchCatNW(g.data(), 8, u"cdef", 1), S_OK);
    EXPECT_EQ(std::u16string(g.data()), u"abc");
    EXPECT_EQ(StringCchCopyW(g.data(), 0, u"x"), STRSAFE_E_INVALID_PARAMETER);
    // A destination without a terminator is refused rather than overrun.
    std::fill(g.data(), g.data() + 8, u'z');
    EXPECT_EQ(StringCchCatW(g.data(), 8, u"x"), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_TRUE(g.GuardsIntact());

    WCHAR small[4];
    EXPECT_EQ(lstrcpynW(small, u"abcdef", 4), small);
    EXPECT_EQ(std::u16string(small), u"abc");
    // wcsncpy fills exactly the count it is given: "ab" is followed by two zeros, and the fifth
    // slot keeps its 'x'. For lstrcpynW above, the 4 is the room including the terminator.
    WCHAR padded[5] = {u'x', u'x', u'x', u'x', u'x'};
    wcsncpy(padded, u"ab", 4);
    EXPECT_EQ(padded[1], u'b');
    EXPECT_EQ(padded[2], 0);
    EXPECT_EQ(padded[3], 0);
    EXPECT_EQ(padded[4], u'x');
}

TEST(WideStrings, LengthsHonourTheirLimits) {
    std::size_t n = 99;
    EXPECT_EQ(StringCchLengthW(u"abc", 4, &n), S_OK);
    EXPECT_EQ(n, 3u);
    // The limit includes the terminator, so three characters need 4. With 3 no terminator is
    // found, and the length is set to 0 instead of keeping the earlier 3.
    EXPECT_EQ(StringCchLengthW(u"abc", 3, &n), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(StringCchLengthW(nullptr, 3, &n), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(lstrlenW(u"\u00e9t\u00e9"), 3);
    EXPECT_EQ(wcsnlen(u"abcdef", 4), 4u);
}

TEST(WideStrings, CaseInsensitiveComparesFoldAsciiLatin1GreekAndCyrillic) {
    struct Case {
        const WCHAR* a;
        const WCHAR* b;
        int sign;
    } cases[] = {
        {u"ZantroKeyboard", u"zantrokeyboard", 0},
        {u"iSkin", u"ISKIN", 0},
        {u"\u00c9T\u00c9", u"\u00e9t\u00e9", 0},              // ÉTÉ / été
        {u"\u00d8RE", u"\u00f8re", 0},                         // Øre
        {u"\u0178", u"\u00ff", 0},                             // Ÿ / ÿ
        {u"\u039a\u0391\u039b\u0397", u"\u03ba\u03b1\u03bb\u03b7", 0},  // ΚΑΛΗ / καλη
        {u"\u03a3", u"\u03c2", 0},                             // Σ / final ς
        {u"\u0386\u038f", u"\u03ac\u03ce", 0},                 // accented Greek
        {u"\u041c\u0418\u0420", u"\u043c\u0438\u0440", 0},     // МИР / мир
        {u"\u0401", u"\u0451", 0},                             // Ё / ё
        {u"\u0531", u"\u0561", 0},                             // Armenian
        {u"\u0160", u"\u0161", 0},                             // Š / š
        {u"a", u"B", -1},
        {u"B", u"a", 1},
        {u"_", u"a", -1},  // folded to lower case, "_" sorts before letters
        {u"abc", u"ab", 1},
        {u"\u00e9", u"f", 1},
    };
    for (const auto& c : cases) {
        int r = _wcsicmp(c.a, c.b);
        // Reduces the result to -1, 0 or 1, because the table fixes the order and not the size of
        // the difference.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << platform::ToUtf8(c.a) << " vs " << platform::ToUtf8(c.b);
        int l = lstrcmpiW(c.a, c.b);
        EXPECT_EQ((l > 0) - (l < 0), c.sign);
    }
    // Three characters are compared, so the rest of "HTC Touch" does not count.
    EXPECT_EQ(_wcsnicmp(u"HTC Touch", u"htc", 3), 0);
    EXPECT_NE(_wcsnicmp(u"HP iPAQ", u"htc", 3), 0);
    EXPECT_NE(wcscmp(u"abc", u"ABC"), 0);
    EXPECT_EQ(towupper(u'\u00e9'), u'\u00c9');
    EXPECT_EQ(towlower(u'\u03a9'), u'\u03c9');
    EXPECT_EQ(towupper(u'\u00df'), u'\u00df');  // no single upper-case letter
    EXPECT_EQ(towlower(u'1'), u'1');
}

TEST(WideStrings, SearchesFindFirstAndLast) {
    // Each doubled backslash is one character: they stand at 0, 14 and 21, "Zantro" starts at 15
    // and the dot is at 29.
    const WCHAR* path = u"\\Program Files\\Zantro\\ZKBDSVR.dll";
    EXPECT_EQ(wcschr(path, u'\\'), path);
    EXPECT_EQ(wcsrchr(path, u'\\'), path + 21);
    EXPECT_EQ(wcsrchr(path, u'.'), path + 29);
    EXPECT_EQ(wcschr(path, u'#'), nullptr);
    EXPECT_EQ(wcschr(path, u'\0'), path + wcslen(path));
    EXPECT_EQ(wcsstr(path, u"Zantro"), path + 15);
    EXPECT_EQ(wcsstr(path, u".bak"), nullptr);
    EXPECT_EQ(wcsstr(path, u""), path);
    // An array and not a pointer to the literal, because both calls change the text in place. The
    // second one lowers what the first one raised.
    WCHAR text[] = u"Caf\u00e9";
    EXPECT_EQ(std::u16string(_wcsupr(text)), u"CAF\u00c9");
    EXPECT_EQ(std::u16string(_wcslwr(text)), u"caf\u00e9");
}

TEST(WideStrings, NumbersReadAsOnTheDevice) {
    WCHAR* end = nullptr;
    const WCHAR* t = u"  -123xyz";
    EXPECT_EQ(wcstol(t, &end, 10), -123);
    // Two blanks, the sign and three digits are used up, so end points at the 'x'.
    EXPECT_EQ(end, t + 6);
    EXPECT_EQ(wcstoul(u"1a2b", nullptr, 16), 0x1A2Bu);
    EXPECT_EQ(wcstoul(u"0x1A2B", nullptr, 16), 0x1A2Bu);
    EXPECT_EQ(wcstoul(u"0x1A2B", nullptr, 0), 0x1A2Bu);
    // Values out of range stop at the 32-bit limits. 99999999999 would fit a 64-bit long, so
    // simply passing the text to a library with such a long would not give these results.
    EXPECT_EQ(wcstoul(u"99999999999", nullptr, 10), 0xFFFFFFFFu);
    EXPECT_EQ(wcstol(u"99999999999", nullptr, 10), 0x7FFFFFFF);
    EXPECT_EQ(wcstol(u"-99999999999", nullptr, 10), static_cast<LONG>(0x80000000u));
    const WCHAR* none = u"abc";
    EXPECT_EQ(wcstol(none, &end, 10), 0);
    // Without digits nothing is used up: end goes back to the start, blanks or not, which tells
    // this 0 from a real one.
    EXPECT_EQ(end, none);
    EXPECT_EQ(_wtoi(u"521"), 521);
    EXPECT_EQ(_wtoi(u"+7 apples"), 7);
    const WCHAR* number = u"-12.5e1 rest";
    EXPECT_DOUBLE_EQ(wcstod(number, &end), -125.0);
    // The seven characters of "-12.5e1" are read, exponent included: -12.5 times 10 is -125.
    EXPECT_EQ(end, number + 7);
    EXPECT_DOUBLE_EQ(wcstod(u"0.1", nullptr), 0.1);
    EXPECT_EQ(wcstod(u"--1", &end), 0.0);
}
