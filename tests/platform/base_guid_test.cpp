/*
 * Checks that a GUID survives the trip from text to binary and back, that malformed text is
 * refused, and what the Interlocked calls return. The text tests compare with kKeyboard, or start
 * from it so that a failed parse has to clear the output visibly. The counter test carries one
 * value through a run of calls, so their order matters.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/base/utf.h"

#include <string>

namespace {
// In text the eight trailing bytes split after the second: 8E21-B7A4C0D95E13.
constexpr GUID kKeyboard = {0x6F1E2B40, 0x3C9A, 0x4D57, {0x8E, 0x21, 0xB7, 0xA4, 0xC0, 0xD9, 0x5E, 0x13}};
}

TEST(GuidText, ReadsEitherCaseAndWritesUpperCaseBack) {
    CLSID id{};
    ASSERT_EQ(CLSIDFromString(u"{6f1e2b40-3c9a-4d57-8e21-b7a4c0d95e13}", &id), NOERROR);
    EXPECT_TRUE(IsEqualCLSID(id, kKeyboard));
    // 38 characters, braces and dashes included, plus the terminator; the returned 39 counts both.
    WCHAR text[39];
    EXPECT_EQ(StringFromGUID2(id, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{6F1E2B40-3C9A-4D57-8E21-B7A4C0D95E13}");
    CLSID back{};
    ASSERT_EQ(CLSIDFromString(text, &back), NOERROR);
    EXPECT_TRUE(IsEqualCLSID(back, kKeyboard));

    // One slot short gives 0 and leaves the first slot as it was, with no cut text.
    WCHAR small[38] = {u'#'};
    EXPECT_EQ(StringFromGUID2(id, small, 38), 0);
    EXPECT_EQ(small[0], u'#');
    // Null text succeeds and yields the null id, while text that cannot be parsed is an error.
    EXPECT_EQ(CLSIDFromString(nullptr, &back), NOERROR);
    EXPECT_TRUE(IsEqualCLSID(back, CLSID_NULL));
}

TEST(GuidText, MalformedTextIsRefused) {
    const WCHAR* bad[] = {
        u"",
        u"6F1E2B40-3C9A-4D57-8E21-B7A4C0D95E13",     // no braces
        u"{6F1E2B40-3C9A-4D57-8E21-B7A4C0D95E1}",    // short
        u"{6F1E2B40-3C9A-4D57-8E21-B7A4C0D95E133}",  // long
        u"{6F1E2B40-3C9A-4D57-8E21B7A4C0D95E13-}",   // dash misplaced
        u"{6F1E2B4G-3C9A-4D57-8E21-B7A4C0D95E13}",   // not hex
        u"{6F1E2B40-3C9A-4D57-8E21-B7A4C0D95E13",    // no closing brace
        u" {6F1E2B40-3C9A-4D57-8E21-B7A4C0D95E13}",  // leading blank
        u"ZANTRO.SoftKeyboard",
    };
    for (const WCHAR* text : bad) {
        CLSID id = kKeyboard;
        EXPECT_EQ(CLSIDFromString(text, &id), CO_E_CLASSSTRING) << platform::ToUtf8(text);
        EXPECT_TRUE(IsEqualCLSID(id, CLSID_NULL));
    }
}

TEST(Interlocked, CountsAndExchangesReturnThePublishedValues) {
    volatile LONG count = 0;
    EXPECT_EQ(InterlockedIncrement(&count), 1);
    EXPECT_EQ(InterlockedDecrement(&count), 0);
    EXPECT_EQ(InterlockedDecrement(&count), -1);
    EXPECT_EQ(InterlockedExchange(&count, 7), -1);
    // The old value comes back either way: 7 is not 8, so count stays 7; the next call matches and
    // stores 9.
    EXPECT_EQ(InterlockedCompareExchange(&count, 9, 8), 7);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(InterlockedCompareExchange(&count, 9, 7), 7);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(InterlockedExchangeAdd(&count, 3), 9);
    EXPECT_EQ(count, 12);
}
