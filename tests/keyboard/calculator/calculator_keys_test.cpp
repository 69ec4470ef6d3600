// The calculator fed its keys as the pad's faces (tools/calc/calc_keys.h), on a
// device with the virtual clock, typing into a recording application.
#include <gtest/gtest.h>

#include <string>

#include "keyboard/calculator/calculator.h"
#include "platform/base/utf.h"
#include "platform/device/journal.h"
#include "tests/support/temp_device.h"
#include "tests/support/sip_callback_stand_in.h"
#include "tools/calc/calc_keys.h"

namespace {

class CalculatorTest : public ::testing::Test {
protected:
    CalculatorTest() {
        application.keepTyping = true;
        SetCalculatorCallback(&calc, &application);
    }

    std::string Press(const std::string& faces) {
        for (char face : faces) {
            if (face == ' ') continue;
            const INT code = calc_tool::CodeOfFace(face);
            EXPECT_NE(code, 0) << face;
            CalculatorKey(&calc, code);
        }
        return platform::ToUtf8(calc.displayText);
    }
    std::string Typed() const { return platform::ToUtf8(application.text); }
    static int Beeps() {
        int n = 0;
        for (const auto& line : platform::JournalLines())
            if (line.find("\"kind\":\"beep\"") != std::string::npos) ++n;
        return n;
    }

    testing_support::TempDevice device;
    testing_support::SipCallbackStandIn application;
    Calculator calc;
};

struct Sequence {
    const char* keys;
    const char* display;
};

TEST_F(CalculatorTest, KeySequencesShowTheirResult) {
    const Sequence cases[] = {
        {"2+3*4=", "14."},
        {"2+3*4==", "26."},          // + 12 repeated
        {"2+3*4*5=", "62."},         // both × before the held +
        {"2+3*4-1=", "13."},         // − takes the held + along
        {"2*3*4=", "24."},
        {"9-4==", "1."},
        {"2*3==", "18."},
        {"7-=", "0."},               // the left operand is the right one too
        {"5+=", "10."},
        {"200+5%", "210."},
        {"200-5%", "190."},
        {"200*5%", "1000."},
        {"1/3=", "0.33333333333333"},
        {"1/7=", "0.14285714285714"},
        {"2q", "1.4142135623731"},
        {"4r", "0.25"},
        {"123456.789/7=", "17636.6841428571"},  // fewer decimals to fit 16 places
        {"5n", "-5"},
        {"5n3", "-53"},
        {"5+n", "0"},                // a new entry, not the 5 negated
        {"5+n3", "3"},
        {"5+n3=", "8."},
        {"5=n", "-5."},
        {"an", "0."},                // no minus zero
        {"5+3c2=", "7."},
        {"123bb", "1"},
        {"5nb", ""},
        {".5", "0.5"},
        {"0005", "5"},
        {"2+3=*4=", "20."},          // a result goes on as the left operand
        {"1/0=", "Err"},
        {"1/0=5+2=", "Err"},         // every key but AC is ignored
        {"0r", "Err"},
        {"9nq", "Err"},
        {"99999999*99999999=", "Err"},  // 16 digits do not fit
        {"999999999999999+.5=", "Err"},  // rounds up to 16 digits
        {"999999999999999n-.5=", "Err"},
        {"999999999999999+.4=", "999999999999999"},
        {"1/0=a", "0."},
        {"1/0=a4+1=", "5."},
        {"5M aR", "5."},
        {"5P3P R", "8."},
        {"5P K R", "0."},
    };
    for (const auto& c : cases) {
        Press("a");
        calc.memory = 0;
        calc.memoryOn = FALSE;
        EXPECT_EQ(Press(c.keys), c.display) << c.keys;
    }
}

TEST_F(CalculatorTest, FifteenDigitsAndOnePointAreTheEntrysLimit) {
    EXPECT_EQ(Press("100000000000000"), "100000000000000");
    EXPECT_EQ(Beeps(), 0);
    EXPECT_EQ(Press("0"), "100000000000000");
    EXPECT_EQ(Beeps(), 1);
    // The result keeps all fifteen digits, without a point.
    EXPECT_EQ(Press("="), "100000000000000");
    EXPECT_EQ(Press("a1.5."), "1.5");
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(Press("a12345678901234."), "12345678901234.");
    EXPECT_EQ(Press("5"), "12345678901234.5");
    EXPECT_EQ(Press("6"), "12345678901234.5");
    EXPECT_EQ(Beeps(), 3);
}

TEST_F(CalculatorTest, MemoryIndicatorFollowsTheMemory) {
    Press("5M");
    EXPECT_TRUE(calc.memoryOn);
    Press("0M");
    EXPECT_FALSE(calc.memoryOn);
    Press("P");
    EXPECT_TRUE(calc.memoryOn);  // M+ on an empty memory lights it
    Press("K");
    EXPECT_FALSE(calc.memoryOn);
}

// 10 ms a character, a Return 10 ms before and after.
DWORD TypingTime(const std::u16string& text) {
    DWORD ms = 0;
    for (char16_t c : text) ms += c == u'\r' ? 20 : 10;
    return ms;
}

TEST_F(CalculatorTest, HistoryTypesAPaperTapeRecordWithItsPauses) {
    Press("h12+3");
    const DWORD before = GetTickCount();
    Press("=");
    EXPECT_EQ(Typed(), "\r \t12.\r+\t3.\r------------\r=\t15.\r");
    // The first record waits only after itself.
    EXPECT_EQ(GetTickCount() - before, TypingTime(application.text) + 100);

    // The next one follows at once, so it waits before itself too.
    application.text.clear();
    const DWORD again = GetTickCount();
    Press("=");
    EXPECT_EQ(Typed(), "\r \t15.\r+\t3.\r------------\r=\t18.\r");
    EXPECT_EQ(GetTickCount() - again, TypingTime(application.text) + 200);
}

TEST_F(CalculatorTest, HistoryOfUnaryOperatorsIsOneLineAndAFailureTypesNothing) {
    Press("h4r");
    EXPECT_EQ(Typed(), "1/4. = 0.25\r\r");
    application.text.clear();
    Press("2q");
    EXPECT_EQ(Typed(), "\u221A2. = 1.4142135623731\r\r");
    application.text.clear();
    Press("0r 1/0=");
    EXPECT_EQ(Typed(), "");
    EXPECT_TRUE(calc.historyOn);
}

TEST_F(CalculatorTest, TappingTheDisplayTypesTheResultWithoutItsPoint) {
    Press("12+3=t");
    EXPECT_EQ(Typed(), "15");
    application.text.clear();
    Press("a1/4=t");
    EXPECT_EQ(Typed(), "0.25");
    application.text.clear();
    Press("1/0=t");
    EXPECT_EQ(Typed(), "");
    SetCalculatorCallback(&calc, nullptr);
    Press("a5t");
    EXPECT_EQ(Typed(), "");
}

TEST(CalculatorFormat, NumbersAsTheDisplayShowsThem) {
    testing_support::TempDevice device;
    struct Case {
        double x;
        const char* text;  // null: does not fit
    } cases[] = {
        {5, "5."},
        {0.25, "0.25"},
        {-0.5, "-0.5"},
        {-0.0, "0."},
        {123456789012345.6, "123456789012346"},
        {-123456789012345.0, "-123456789012345"},
        {1e15, nullptr},
        {999999999999999.5, nullptr},  // printed without decimals it has 16 digits
        {-999999999999999.5, nullptr},
        {1e300, nullptr},
        {0.000000000000001, "0."},
        {2.0 / 3.0, "0.66666666666667"},
    };
    for (const auto& c : cases) {
        WCHAR text[kCalculatorDisplayChars] = {};
        const bool fits = FormatNumber(c.x, text);
        EXPECT_EQ(fits, c.text != nullptr) << c.x;
        if (c.text) {
            EXPECT_EQ(platform::ToUtf8(text), c.text) << c.x;
        }
    }
}

}  // namespace
