/*
 * Turns a SYSTEMTIME into text by walking a picture string of format letters. Both public calls
 * take the same path: check the arguments, fill in the local time when none is given, validate the
 * fields, build the whole text in memory, then hand it to the caller's buffer. One shared walker
 * deals with quotes and literal characters, while a lambda for dates and another for times turn
 * each run of letters into text. Validation has to come before formatting, because month and day
 * name lookups index fixed tables without checks of their own.
 */
#include "platform/shell/date_time_format.h"

#include <string>
#include <string_view>

#include "platform/base/lasterror.h"
#include "platform/kernel/tick.h"

namespace {

const char16_t* const kDayNames[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                     u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kMonthNames[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                       u"July",    u"August",   u"September", u"October", u"November", u"December"};

bool IsKnownLocale(LCID locale) {
    return locale == LOCALE_SYSTEM_DEFAULT || locale == LOCALE_USER_DEFAULT || locale == 0x0409u;
}

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(const SYSTEMTIME& t) {
    // The month test stands before DaysInMonth, which uses the month as a table index; the short
    // circuit keeps 0 or 13 away from it.
    return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= DaysInMonth(t.wYear, t.wMonth);
}

bool IsValidTime(const SYSTEMTIME& t) { return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60; }

// 0 = Sunday; the stored day of the week is not trusted, as on the device.
int DayOfWeek(int year, int month, int day) {
    // One offset per month, for a year taken to begin in March. January and February therefore
    // count with the year before, which puts the leap day at its end. For 1 March 2024: 2024 + 506
    // - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 = 5, Friday.
    static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

// digits is a minimum width, so longer values are never cut: 5 with two digits gives "05", 2024
// with one gives "2024". The loop runs at least once, so 0 prints as "0".
void AppendNumber(std::u16string& out, int value, int digits) {
    std::u16string text;
    do {
        text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    while (static_cast<int>(text.size()) < digits) text.insert(text.begin(), u'0');
    out += text;
}

// A quoted stretch starting at picture[i] == '\''; i ends past it. Every
// quote opens one, so "''" outside quoted text is an empty stretch.
void AppendQuoted(std::u16string& out, const char16_t* picture, size_t& i) {
    ++i;
    while (picture[i]) {
        if (picture[i] == u'\'') {
            // A quote not followed by another closes the stretch, so 'o''clock' in a picture
            // prints o'clock.
            if (picture[i + 1] != u'\'') {
                ++i;
                return;
            }
            ++i;  // '' inside quotes is one quote
        }
        out += picture[i++];
    }
}

// picture[i] must not be the terminator; the run then ends there at the latest.
size_t RunLength(const char16_t* picture, size_t i) {
    size_t n = 1;
    while (picture[i + n] == picture[i]) ++n;
    return n;
}

// Walks a picture: quoted text and other characters are copied, each run of
// one of the element letters goes to element(out, letter, run length).
template <typename Element>
std::u16string FormatPicture(const char16_t* picture, std::u16string_view letters, Element element) {
    std::u16string out;
    for (size_t i = 0; picture[i];) {
        const char16_t c = picture[i];
        if (c == u'\'') {
            AppendQuoted(out, picture, i);
            continue;
        }
        if (letters.find(c) == std::u16string_view::npos) {
            out += c;
            ++i;
            continue;
        }
        const size_t n = RunLength(picture, i);
        i += n;
        element(out, c, n);
    }
    return out;
}

std::u16string FormatDate(const SYSTEMTIME& t, const char16_t* picture) {
    return FormatPicture(picture, u"dMyg", [&t](std::u16string& out, char16_t c, size_t n) {
        if (c == u'd') {
            const std::u16string name = kDayNames[DayOfWeek(t.wYear, t.wMonth, t.wDay)];
            if (n <= 2) AppendNumber(out, t.wDay, static_cast<int>(n));
            else out += n == 3 ? name.substr(0, 3) : name;
        } else if (c == u'M') {
            const std::u16string name = kMonthNames[t.wMonth - 1];
            if (n <= 2) AppendNumber(out, t.wMonth, static_cast<int>(n));
            else out += n == 3 ? name.substr(0, 3) : name;
        } else if (c == u'y') {
            // 2005 gives "5" for y and "05" for yy; three or more letters give the whole year.
            if (n <= 2) AppendNumber(out, t.wYear % 100, static_cast<int>(n));
            else AppendNumber(out, t.wYear, 4);
        } else {
            out += u"A.D.";
        }
    });
}

std::u16string FormatTime(const SYSTEMTIME& t, const char16_t* picture) {
    return FormatPicture(picture, u"hHmst", [&t](std::u16string& out, char16_t c, size_t n) {
        const int digits = n >= 2 ? 2 : 1;
        switch (c) {
            case u'h':
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                AppendNumber(out, t.wHour % 12 == 0 ? 12 : t.wHour % 12, digits);
                break;
            case u'H':
                AppendNumber(out, t.wHour, digits);
                break;
            case u'm':
                AppendNumber(out, t.wMinute, digits);
                break;
            case u's':
                AppendNumber(out, t.wSecond, digits);
                break;
            default:
                out += t.wHour < 12 ? (n >= 2 ? u"AM" : u"A") : (n >= 2 ? u"PM" : u"P");
                break;
        }
    });
}

// Zero can only mean failure, since a successful result counts at least the terminator.
int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// The size with its terminator; the text when it fits.
int Deliver(const std::u16string& text, LPWSTR out, int capacity) {
    const int needed = static_cast<int>(text.size()) + 1;
    if (capacity == 0) return needed;
    // "1/2/24" needs 7, so a capacity of 6 fails and leaves the buffer untouched.
    if (needed > capacity) return Fail(ERROR_INSUFFICIENT_BUFFER);
    text.copy(out, text.size());
    out[text.size()] = 0;
    return needed;
}

// A null buffer is fine with capacity 0, which only asks for the size.
bool BadOutput(LPWSTR out, int capacity) { return capacity < 0 || (capacity > 0 && !out); }

}  // namespace

int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR picture, LPWSTR out, int cchDate) {
    if (!IsKnownLocale(locale) || BadOutput(out, cchDate)) return Fail(ERROR_INVALID_PARAMETER);
    // Without a picture, flags may be 0 or one of the two forms, but not both together.
    if (picture ? flags != 0 : (flags & ~(DATE_SHORTDATE | DATE_LONGDATE)) != 0 || flags == (DATE_SHORTDATE | DATE_LONGDATE))
        return Fail(ERROR_INVALID_FLAGS);
    SYSTEMTIME now = {};
    if (!date) {
        GetLocalTime(&now);
        date = &now;
    }
    if (!IsValidDate(*date)) return Fail(ERROR_INVALID_PARAMETER);
    if (!picture) picture = flags & DATE_LONGDATE ? u"dddd, MMMM dd, yyyy" : u"M/d/yy";
    return Deliver(FormatDate(*date, picture), out, cchDate);
}

int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR picture, LPWSTR out, int cchTime) {
    if (!IsKnownLocale(locale) || BadOutput(out, cchTime)) return Fail(ERROR_INVALID_PARAMETER);
    if (flags != 0) return Fail(ERROR_INVALID_FLAGS);
    SYSTEMTIME now = {};
    if (!time) {
        GetLocalTime(&now);
        time = &now;
    }
    // Only the time fields are checked, so a record whose date fields are all zero is accepted.
    if (!IsValidTime(*time)) return Fail(ERROR_INVALID_PARAMETER);
    return Deliver(FormatTime(*time, picture ? picture : u"h:mm:ss tt"), out, cchTime);
}
