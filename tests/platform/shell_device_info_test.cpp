// What the device tells about itself: dates and times printed with a
// picture, its OEM text, and the state of its notification LEDs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/include/windows.h"
#include "platform/base/utf.h"
#include "platform/device/journal.h"
#include "platform/shell/led_state.h"
#include "tests/support/temp_device.h"

namespace {

// Monday, 21 December 2026, 14:05:09.
const SYSTEMTIME kWinterAfternoon = {2026, 12, 0, 21, 14, 5, 9, 0};
// Saturday, 3 January 2026, 00:07:00: a single-digit day and month, midnight.
const SYSTEMTIME kNewYearNight = {2026, 1, 0, 3, 0, 7, 0, 0};

// Formats t with a date picture. A result of 0 becomes "(failed)", so a refused call shows up as a
// text mismatch. An empty result can't be mistaken for a failure, because the returned size counts
// the terminator: the picture "" gives 1, not 0.
std::u16string Date(const SYSTEMTIME& t, const char16_t* picture) {
    WCHAR out[100];
    return GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &t, picture, out, 100) ? out : u"(failed)";
}

// The same for GetTimeFormatW. The buffer of 100 is far longer than the texts expected in this
// file, so a "(failed)" here means that the picture or the time was refused, not that room ran
// out.
std::u16string Time(const SYSTEMTIME& t, const char16_t* picture) {
    WCHAR out[100];
    return GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &t, picture, out, 100) ? out : u"(failed)";
}

// One picture with the text expected for each of the two fixed moments. Between them they cover
// one and two digits, and afternoon and midnight.
struct PictureCase {
    const char16_t* picture;
    const char16_t* winter;
    const char16_t* newYear;
};

// Both SYSTEMTIME constants carry 0 as their day of the week, yet "Monday" and "Saturday" are
// expected. The names must therefore be worked out from year, month and day, not taken from
// wDayOfWeek. One or two letters print a number, three the short name and four the full one.
TEST(DateFormat, EveryPictureElementWithEnglishNames) {
    testing_support::TempDevice device;
    const PictureCase cases[] = {
        {u"d", u"21", u"3"},
        {u"dd", u"21", u"03"},
        {u"ddd", u"Mon", u"Sat"},
        {u"dddd", u"Monday", u"Saturday"},
        {u"M", u"12", u"1"},
        {u"MM", u"12", u"01"},
        {u"MMM", u"Dec", u"Jan"},
        {u"MMMM", u"December", u"January"},
        {u"y", u"26", u"26"},
        {u"yy", u"26", u"26"},
        {u"yyyy", u"2026", u"2026"},
        {u"g", u"A.D.", u"A.D."},
        {u"gg", u"A.D.", u"A.D."},
        {u"dd.MM.yyyy", u"21.12.2026", u"03.01.2026"},
        {u"dddd', the 'd'th of 'MMMM", u"Monday, the 21th of December", u"Saturday, the 3th of January"},
        {u"'It''s' yy", u"It's 26", u"It's 26"},
        {u"HH:mm d", u"HH:mm 21", u"HH:mm 3"},  // time letters are plain text here
        {u"", u"", u""},
    };
    // Each picture runs against both moments, and the picture is printed on a mismatch because the
    // failing row can't be told from the line number.
    for (const auto& c : cases) {
        EXPECT_EQ(Date(kWinterAfternoon, c.picture), c.winter) << platform::ToUtf8(c.picture);
        EXPECT_EQ(Date(kNewYearNight, c.picture), c.newYear) << platform::ToUtf8(c.picture);
    }
}

// The 12-hour letters are the delicate ones: hour 14 prints as 2, while hour 0 prints as 12 and
// not 0. In a time picture the date letters are plain text, so "dd" comes out unchanged in the
// last row.
TEST(TimeFormat, EveryPictureElement) {
    testing_support::TempDevice device;
    const PictureCase cases[] = {
        {u"h", u"2", u"12"},        {u"hh", u"02", u"12"},      {u"H", u"14", u"0"},     {u"HH", u"14", u"00"},
        {u"m", u"5", u"7"},         {u"mm", u"05", u"07"},      {u"s", u"9", u"0"},      {u"ss", u"09", u"00"},
        {u"t", u"P", u"A"},         {u"tt", u"PM", u"AM"},      {u"hh:mm tt", u"02:05 PM", u"12:07 AM"},
        {u"HH'h'mm dd", u"14h05 dd", u"00h07 dd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Time(kWinterAfternoon, c.picture), c.winter) << platform::ToUtf8(c.picture);
        EXPECT_EQ(Time(kNewYearNight, c.picture), c.newYear) << platform::ToUtf8(c.picture);
    }
}

// A quote always opens quoted text, wherever it stands; inside, two quotes
// are one and a single one closes. So "''" outside quoted text is an empty
// quoted text, and prints nothing.
TEST(DateFormat, QuotesInDateAndTimePictures) {
    testing_support::TempDevice device;
    // One picture is given to both functions. Letters outside quotes that belong to the other
    // function stay as they are, which is why the two expected texts often differ.
    struct QuoteCase {
        const char16_t* picture;
        const char16_t* date;
        const char16_t* time;
    };
    // Traced for "'''yy'''": the first quote opens, the next two print one quote, yy is plain text
    // inside, two more print another quote and the last one closes, giving 'yy'. In "d'd'd H'H'H"
    // only the unquoted d letters become 21 for a date, and only the unquoted H letters become 14
    // for a time.
    const QuoteCase cases[] = {
        {u"''''", u"'", u"'"},
        {u"''", u"", u""},
        {u"''yy", u"26", u"yy"},
        {u"''HH", u"HH", u"14"},
        {u"a''b", u"ab", u"ab"},
        {u"'abc''bar'", u"abc'bar", u"abc'bar"},
        {u"'''yy'''", u"'yy'", u"'yy'"},
        {u"d'd'd H'H'H", u"21d21 HHH", u"ddd 14H14"},
        {u"'''", u"'", u"'"},                      // open after the pair: runs to the end
        {u"'open d H", u"open d H", u"open d H"},  // an open quote runs to the end
        {u"yy'", u"26", u"yy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.picture));
        EXPECT_EQ(Date(kWinterAfternoon, c.picture), c.date);
        EXPECT_EQ(Time(kWinterAfternoon, c.picture), c.time);
        // The size asked for is the text's, with its terminator, and exactly
        // that much room is enough.
        const int dateSize = static_cast<int>(std::u16string(c.date).size()) + 1;
        const int timeSize = static_cast<int>(std::u16string(c.time).size()) + 1;
        // The longest expected texts have 9 characters, such as "21d21 HHH", so 10 units with the
        // terminator fit. A longer row in the table needs a larger buffer here.
        WCHAR exact[16];
        EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &kWinterAfternoon, c.picture, nullptr, 0), dateSize);
        EXPECT_EQ(GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &kWinterAfternoon, c.picture, nullptr, 0), timeSize);
        EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &kWinterAfternoon, c.picture, exact, dateSize), dateSize);
        EXPECT_EQ(GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &kWinterAfternoon, c.picture, exact, timeSize), timeSize);
    }
}

TEST(DateFormat, WithoutADateItIsTheDeviceClockNow) {
    testing_support::TempDevice device;
    // This is a copy, so the new date and time take effect only once SetProfile hands it back to
    // the device.
    auto profile = device.device().profile();
    profile.date = "2026-12-21";
    profile.time = "23:59:58";
    device.device().SetProfile(profile);
    WCHAR out[64];
    // A null time asks for the current one. The clock has to stand still between these calls,
    // since the exact second is compared.
    ASSERT_GT(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, u"dd.MM.yyyy", out, 64), 0);
    EXPECT_EQ(std::u16string(out), u"21.12.2026");
    ASSERT_GT(GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, u"HH:mm:ss", out, 64), 0);
    EXPECT_EQ(std::u16string(out), u"23:59:58");
    // Three seconds later the clock has passed midnight.
    Sleep(3000);
    GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, u"dddd d MMMM", out, 64);
    EXPECT_EQ(std::u16string(out), u"Tuesday 22 December");
    // With neither a time nor a picture, the default form is used: 23:59:58 plus three seconds is
    // 00:00:01, printed on the 12-hour clock as 12:00:01 AM.
    GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, nullptr, nullptr, out, 64);
    EXPECT_EQ(std::u16string(out), u"12:00:01 AM");
}

TEST(DateFormat, SizesBuffersAndRefusals) {
    testing_support::TempDevice device;
    // Exactly the room for "21.12.2026": 10 characters and the terminator. The call that offers 10
    // is thus one short, as is the one that offers 8 for "14:05:09", which needs 9.
    WCHAR out[11];
    // The size counts the terminator; asking for it writes nothing.
    EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &kWinterAfternoon, u"dd.MM.yyyy", nullptr, 0), 11);
    EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &kWinterAfternoon, u"dd.MM.yyyy", out, 11), 11);
    EXPECT_EQ(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &kWinterAfternoon, u"dd.MM.yyyy", out, 10), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &kWinterAfternoon, u"HH:mm:ss", out, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    struct Refusal {
        int result;
        DWORD error;
    };
    // Copies, so that the shared constant stays valid. Day 30 is in range by itself and fails only
    // together with month 2.
    SYSTEMTIME february30 = kWinterAfternoon;
    february30.wMonth = 2;
    february30.wDay = 30;
    // Hour 24 is the first value past the valid range of 0 to 23.
    SYSTEMTIME late = kWinterAfternoon;
    late.wHour = 24;
    // The calls run while the array is being filled, one after the other. The last error then
    // holds only what the final call left, so two of the refusals are made again below with their
    // error read straight after.
    const Refusal refusals[] = {
        {GetDateFormatW(0x1234, 0, &kWinterAfternoon, u"d", out, 11), ERROR_INVALID_PARAMETER},
        {GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &february30, u"d", out, 11), ERROR_INVALID_PARAMETER},
        {GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &kWinterAfternoon, u"d", nullptr, 11), ERROR_INVALID_PARAMETER},
        {GetDateFormatW(LOCALE_SYSTEM_DEFAULT, DATE_LONGDATE, &kWinterAfternoon, u"d", out, 11), ERROR_INVALID_FLAGS},
        {GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &late, u"H", out, 11), ERROR_INVALID_PARAMETER},
        {GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &kWinterAfternoon, u"H", out, -1), ERROR_INVALID_PARAMETER},
        {GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 4, &kWinterAfternoon, u"H", out, 11), ERROR_INVALID_FLAGS},
    };
    for (size_t i = 0; i < std::size(refusals); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(refusals[i].result, 0);
    }
    // Cleared so that the next error read can only come from the call just made.
    SetLastError(0);
    GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &february30, u"d", out, 11);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 4, &kWinterAfternoon, u"H", out, 11);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    // Without a picture the flags choose the form.
    WCHAR longDate[40];
    GetDateFormatW(LOCALE_SYSTEM_DEFAULT, DATE_LONGDATE, &kWinterAfternoon, nullptr, longDate, 40);
    EXPECT_EQ(std::u16string(longDate), u"Monday, December 21, 2026");
    // The short form puts the month first, without leading zeros and with a two-digit year. 3
    // January shows this, as month and day differ and both have one digit.
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &kNewYearNight, nullptr, longDate, 40);
    EXPECT_EQ(std::u16string(longDate), u"1/3/26");
}

TEST(SystemParameters, OemInfoIsTheProfilesTextAndNeedsRoomForIt) {
    testing_support::TempDevice device;
    auto profile = device.device().profile();
    profile.oemInfo = "HTC Wizard";
    device.device().SetProfile(profile);
    WCHAR oem[128];
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof oem, oem, 0));
    EXPECT_EQ(std::u16string(oem), u"HTC Wizard");
    // The size is in bytes: 10 characters and the terminator need 22.
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETOEMINFO, 21, oem, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, 22, oem, 0));
    // A large enough size doesn't make up for a missing buffer.
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof oem, nullptr, 0));
    // An action that isn't served is refused even though buffer and size are fine. The error
    // checked next belongs to this call.
    EXPECT_FALSE(SystemParametersInfoW(1234, sizeof oem, oem, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(NotificationLeds, TheHandheldSeesEverySwitchAndTheStateItLeft) {
    testing_support::TempDevice device;
    // Puts the LEDs in a known state, so that the 0 expected of LED 0 below doesn't depend on what
    // ran before.
    platform::ResetLedStates();
    std::vector<std::pair<unsigned, int>> seen;
    platform::SetLedListener([&](unsigned led, int state) { seen.emplace_back(led, state); });
    NLED_SETTINGS_INFO on = {};
    on.LedNum = 1;
    on.OffOnBlink = 1;
    ASSERT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &on));
    EXPECT_EQ(platform::LedState(1), 1);
    EXPECT_EQ(platform::LedState(0), 0);
    // LED numbers start at 0, so with two LEDs the number 2 is the first one out of range. Its
    // state still reads as 0 after the refusal.
    NLED_SETTINGS_INFO beyond = on;
    beyond.LedNum = 2;  // the default device has two LEDs
    EXPECT_FALSE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &beyond));
    EXPECT_EQ(platform::LedState(2), 0);
    NLED_SETTINGS_INFO off = on;
    off.OffOnBlink = 0;
    ASSERT_TRUE(NLedSetDevice(NLED_SETTINGS_INFO_ID, &off));
    EXPECT_EQ(platform::LedState(1), 0);
    // The listener holds a reference to seen, so it has to be removed before seen goes out of
    // scope.
    platform::SetLedListener({});
    // Only the two accepted switches were reported, in the order they were made. The refused one
    // reached neither the listener nor, as the count below shows, the journal.
    EXPECT_EQ(seen, (std::vector<std::pair<unsigned, int>>{{1, 1}, {1, 0}}));
    // Each switch is a journal line.
    int lines = 0;
    for (const auto& line : platform::JournalLines())
        if (line.find("\"kind\":\"led\"") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 2);
}

}  // namespace
