// Dates and times as text, the way the device's own programs print them:
// GetDateFormatW and GetTimeFormatW with a picture of format letters, for
// the device's one locale (English names). Without a date or time they
// print the device clock's local date and time now.
#pragma once

#include "../base/types.h"

#define LOCALE_SYSTEM_DEFAULT 0x0800u
#define LOCALE_USER_DEFAULT 0x0400u

#define DATE_SHORTDATE 0x00000001u
#define DATE_LONGDATE 0x00000002u

// Date pictures: d dd (day), ddd dddd (weekday name, short and full),
// M MM (month), MMM MMMM (month name), y yy (year in the century),
// yyyy (the whole year), g gg (era, "A.D."); every other character stands
// for itself, except the single quote. A quote opens quoted text, shown as
// it stands: inside it two quotes in a row are one quote and a single one
// closes it; quoted text left open runs to the end of the picture. A quote
// outside quoted text always opens one, so "''" there is empty quoted text
// and prints nothing ("''''" prints one quote, "''HH" just the hour).
// Without a picture, flags pick the short (M/d/yy) or long (dddd, MMMM dd,
// yyyy) form; with one, flags must be 0.
//
// The result counts the terminator. With cchDate 0 it is the size needed
// and nothing is written; when the text does not fit it is 0 with
// ERROR_INSUFFICIENT_BUFFER. An unknown locale, a date that does not exist
// or a missing buffer give 0 with ERROR_INVALID_PARAMETER; unknown flags
// ERROR_INVALID_FLAGS.
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR picture, LPWSTR out, int cchDate);

// Time pictures: h hh (12-hour clock), H HH (24-hour clock), m mm, s ss,
// t tt (A / P, AM / PM), quoted text by the same rules as for dates; every
// other character stands for itself. Without a picture: h:mm:ss tt. Flags must be 0. The
// result and the errors are those of GetDateFormatW.
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR picture, LPWSTR out, int cchTime);
