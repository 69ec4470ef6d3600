/*
 * Pins down the text that a printf-style formatter for UTF-16 and UTF-8 strings produces, both
 * directly through FormatWide and FormatNarrow and through the Windows calls that write into a
 * caller's buffer. In the table tests the formatting happens while the array is built, and the
 * loop afterwards only compares and names the failing format. The other tests cover what a table
 * cannot show: cut results, return values and how far memory is read.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/base/utf.h"

#include <sys/mman.h>
#include <unistd.h>

#include <string>

using platform::FormatWide;

namespace {

// The format is kept beside the result just so that a failure can print it. Nothing ties it to the
// format passed to FormatWide, so the two have to be edited together.
struct FormatCase {
    const char16_t* format;
    std::u16string expected;
    std::u16string actual;
};

}  // namespace

TEST(WideFormatter, ConversionsFlagsWidthsAndPrecisions) {
    // A handle with known digits: %X gives 1A2B, %x gives 1a2b, and %p pads to eight digits,
    // 00001A2B.
    HWND window = HandleFromValue<HWND>(0x1A2B);
    // Integers are cut to the size the conversion names: -1 under %u is 4294967295, and 5000000000
    // under %d leaves 5000000000 - 4294967296 = 705032704. Narrow text is read one byte per
    // character, with 0x80 giving the euro sign as in Windows-1252. A precision switches off the 0
    // flag, so %08.3d pads with blanks, and a negative * width aligns to the left.
    const FormatCase cases[] = {
        {u"%d:", u"-42:", FormatWide(u"%d:", -42)},
        {u"%i", u"7", FormatWide(u"%i", 7)},
        {u"%u", u"4294967295", FormatWide(u"%u", -1)},
        {u"%x", u"ffffffff", FormatWide(u"%x", -1)},
        {u"%X", u"1A2B", FormatWide(u"%X", window)},
        {u"-p:%x -h:%x", u"-p:1a2b -h:0", FormatWide(u"-p:%x -h:%x", window, static_cast<HWND>(nullptr))},
        {u"%04x.mui", u"0407.mui", FormatWide(u"%04x.mui", 0x0407)},
        {u"%#x", u"0xff", FormatWide(u"%#x", 255)},
        {u"%#X", u"0", FormatWide(u"%#X", 0)},
        {u"%5d|", u"   42|", FormatWide(u"%5d|", 42)},
        {u"%-5d|", u"42   |", FormatWide(u"%-5d|", 42)},
        {u"%05d", u"-0042", FormatWide(u"%05d", -42)},
        {u"%+d % d", u"+5  5", FormatWide(u"%+d % d", 5, 5)},
        {u"%.3d", u"007", FormatWide(u"%.3d", 7)},
        {u"%08.3d", u"     007", FormatWide(u"%08.3d", 7)},
        {u"%*d", u"   9", FormatWide(u"%*d", 4, 9)},
        {u"%-*d|", u"9   |", FormatWide(u"%-*d|", 4, 9)},
        {u"%*d|", u"9   |", FormatWide(u"%*d|", -4, 9)},
        {u"%.*s", u"abc", FormatWide(u"%.*s", 3, u"abcdef")},
        {u"%s", u"Zantro", FormatWide(u"%s", u"Zantro")},
        {u"%6s|%-6s|", u"    ab|ab    |", FormatWide(u"%6s|%-6s|", u"ab", std::u16string(u"ab"))},
        {u"%s", u"(null)", FormatWide(u"%s", static_cast<const WCHAR*>(nullptr))},
        {u"%S", u"caf\u00e9 \u20ac", FormatWide(u"%S", "caf\xe9 \x80")},
        {u"%hs", u"abc", FormatWide(u"%hs", std::string("abc"))},
        {u"%c%c%c", u"A\u00e9\u20ac", FormatWide(u"%c%c%c", u'A', 0xE9, '\x80')},
        {u"%hc", u"\u20ac", FormatWide(u"%hc", 0x80)},
        {u"100%%", u"100%", FormatWide(u"100%%")},
        {u"%hd", u"-1", FormatWide(u"%hd", 0xFFFF)},
        {u"%ld", u"-2147483648", FormatWide(u"%ld", 0x80000000u)},
        {u"%I64d", u"-9000000000", FormatWide(u"%I64d", -9000000000LL)},
        {u"%lld", u"9000000000", FormatWide(u"%lld", 9000000000ULL)},
        {u"%d", u"705032704", FormatWide(u"%d", 5000000000LL)},  // 32 bits, as on the device
        {u"%I64x", u"123456789", FormatWide(u"%I64x", 0x123456789ULL)},
        {u"%o", u"17", FormatWide(u"%o", 15)},
        {u"%.0d|", u"|", FormatWide(u"%.0d|", 0)},
        {u"%p", u"00001A2B", FormatWide(u"%p", window)},
        {u"%.14f", u"3.14159265358979", FormatWide(u"%.14f", 3.14159265358979)},
        {u"%g", u"0.5", FormatWide(u"%g", 0.5f)},
        {u"%d %s", u"1 x", FormatWide(u"%d %s", true, u"x")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << platform::ToUtf8(c.format);
}

// A conversion that cannot take its argument prints <bad ...> around its own text, flags and width
// included, and still uses the argument up. An unknown conversion uses none, so in "%y%d" the 1 is
// left for %d.
TEST(WideFormatter, WrongArgumentTypesPrintAMarkerAndNeverReadGarbage) {
    int value = 5;
    const FormatCase cases[] = {
        {u"%d", u"<bad %d>", FormatWide(u"%d", &value)},
        {u"[%5d]", u"[<bad %5d>]", FormatWide(u"[%5d]", u"text")},
        {u"%s", u"<bad %s>", FormatWide(u"%s", 42)},
        {u"%s", u"<bad %s>", FormatWide(u"%s", &value)},
        {u"%c", u"<bad %c>", FormatWide(u"%c", u"x")},
        {u"%f", u"<bad %f>", FormatWide(u"%f", 1)},
        {u"%x", u"<bad %x>", FormatWide(u"%x", 1.5)},
        {u"%*d", u"<bad %*d>", FormatWide(u"%*d", u"w", 3)},
        {u"%y", u"<bad %y>1", FormatWide(u"%y%d", 1)},
        {u"%", u"50<bad %>", FormatWide(u"50%")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << platform::ToUtf8(c.format);
    // Later arguments stay matched to their conversions after a bad one.
    EXPECT_EQ(FormatWide(u"%d %s %d", u"a", u"b", 3), u"<bad %d> b 3");
    // With too few arguments the conversion left without one prints <missing ...>; surplus
    // arguments are dropped silently.
    EXPECT_EQ(FormatWide(u"%d and %s", 1), u"1 and <missing %s>");
    EXPECT_EQ(FormatWide(u"%d", 1, 2, 3), u"1");
}

// The size counts the terminator too, so 8 slots hold 7 characters: "1234:abcdef" becomes
// "1234:ab". The call reports the cut, yet the buffer still holds a usable string.
TEST(WideFormatter, StringCchPrintfCutsAndTerminatesWhenTheBufferIsTooSmall) {
    WCHAR buffer[8];
    // Leaves no zero in the buffer, so the first comparison can only end where the call wrote a
    // terminator.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(StringCchPrintfW(buffer, 8, u"%d:%s", 12, u"ab"), S_OK);
    EXPECT_EQ(std::u16string(buffer), u"12:ab");
    EXPECT_EQ(StringCchPrintfW(buffer, 8, u"%d:%s", 1234, u"abcdef"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buffer), u"1234:ab");
    // With no slot or no buffer there is no place even for a terminator, so the error differs from
    // the one for cut text.
    EXPECT_EQ(StringCchPrintfW(buffer, 0, u"x"), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(StringCchPrintfW(nullptr, 8, u"x"), STRSAFE_E_INVALID_PARAMETER);
    // Exactly full: the terminator takes the last slot.
    EXPECT_EQ(StringCchPrintfW(buffer, 8, u"%s", u"1234567"), S_OK);
    EXPECT_EQ(StringCchPrintfW(buffer, 8, u"%s", u"12345678"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(buffer), u"1234567");
}

TEST(WideFormatter, SnwprintfReturnsTheLengthOrMinusOneAndAlwaysTerminates) {
    WCHAR buffer[6];
    // Five digits and the terminator fill all six slots. One digit more returns -1, not the length
    // that would have been needed, and the first five digits stay.
    EXPECT_EQ(_snwprintf(buffer, 6, u"%d", 12345), 5);
    EXPECT_EQ(std::u16string(buffer), u"12345");
    EXPECT_EQ(_snwprintf(buffer, 6, u"%d", 123456), -1);
    EXPECT_EQ(std::u16string(buffer), u"12345");
    WCHAR small[4];
    // No size is passed, yet "F123" is cut to fit the four slots, so the bound has to come from
    // the array itself. A cut result returns the 3 characters written, where _snwprintf returns
    // -1.
    EXPECT_EQ(wsprintfW(small, u"F%d", 12), 3);
    EXPECT_EQ(wsprintfW(small, u"F%d", 123), 3);
    EXPECT_EQ(std::u16string(small), u"F12");
}

// Both string arguments come out as UTF-8: the UTF-16 letter is converted to the bytes C3 A9, and
// the narrow one passes through unchanged.
TEST(WideFormatter, NarrowFormatTakesUtf8) {
    EXPECT_EQ(platform::FormatNarrow("%s=%d %s", u"\u00e9", 3, "\xc3\xa9"), "\xc3\xa9=3 \xc3\xa9");
}

TEST(WideFormatter, PrecisionBoundsHowFarAStringIsRead) {
    // With a precision, %s reads no further than that many characters: the
    // text need not be terminated. It ends right before a page that cannot
    // be read, so one character too many is a crash.
    long page = sysconf(_SC_PAGESIZE);
    auto* pages = static_cast<char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    // These have to be fatal: without the mapping the writes below would fault, and without the
    // protected page reading too far would go unnoticed.
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
    // The cast comes before the subtraction, so this steps back three char16_t, six bytes, and
    // wide[2] ends right at the protected page.
    auto* wide = reinterpret_cast<char16_t*>(pages + page) - 3;
    wide[0] = u'a', wide[1] = u'b', wide[2] = u'c';
    EXPECT_EQ(platform::FormatWide(u"[%.3s]", static_cast<const char16_t*>(wide)), u"[abc]");
    EXPECT_EQ(platform::FormatWide(u"[%.*s]", 2, static_cast<const char16_t*>(wide)), u"[ab]");
    // Steps back three bytes this time. It overwrites the end of the wide text, so the wide checks
    // have to come first.
    char* narrow = pages + page - 3;
    narrow[0] = 'x', narrow[1] = 'y', narrow[2] = 'z';
    EXPECT_EQ(platform::FormatWide(u"[%.3hs]", static_cast<const char*>(narrow)), u"[xyz]");
    EXPECT_EQ(platform::FormatNarrow("[%.3s]", static_cast<const char*>(narrow)), "[xyz]");
    // In UTF-8 the precision counts bytes, and a character it would split is left out.
    EXPECT_EQ(platform::FormatNarrow("[%.5s]", "\xC3\xA4\xC3\xB6\xC3\xBC"), "[\xC3\xA4\xC3\xB6]");
    munmap(pages, 2 * page);
}
