/*
 * Replaces a bracketed macro inside the caller's buffer. The picture is cut out by a temporary
 * terminator and formatted into a local result, which is then spliced between the text before and
 * after the macro.
 */
#include "keyboard/keys/fx_macros.h"

#include <cstring>

namespace {

constexpr int kOpeningChars = 6;  // "$DATE[" and "$TIME["

using FormatCall = int (*)(LCID, DWORD, const SYSTEMTIME*, LPCWSTR, LPWSTR, int);

// The macro's picture, printed; empty when the platform refuses it.
void FormatPicture(FormatCall format, WCHAR* picture, WCHAR* closing, WCHAR* result) {
    const WCHAR kept = *closing;
    *closing = 0;  // the picture ends at the bracket
    // The null time means now. The size includes the terminator, so a result over 62 characters
    // makes the call return 0.
    if (!format(LOCALE_SYSTEM_DEFAULT, 0, nullptr, picture, result, kFxMacroResultChars + 1)) result[0] = 0;
    *closing = kept;
}

void ExpandMacro(WCHAR* text, int capacity, const WCHAR* opening, FormatCall format) {
    if (!text || capacity < 1) return;
    WCHAR* start = wcsstr(text, opening);
    if (!start) return;
    WCHAR* closing = wcschr(start + kOpeningChars, u']');
    if (!closing) return;
    WCHAR result[kFxMacroResultChars + 1];
    FormatPicture(format, start + kOpeningChars, closing, result);

    const int head = static_cast<int>(start - text);
    const int resultLength = lstrlenW(result);
    const WCHAR* tail = closing + 1;
    int tailLength = lstrlenW(tail);
    // What does not fit the buffer is cut from the end.
    const int room = capacity - 1 - head;
    // The result has precedence over the tail: with capacity 40 and head 4, room is 35, so a
    // result of 28 cuts a tail of 10 to 7.
    const int kept = resultLength < room ? resultLength : room;
    if (kept + tailLength > room) tailLength = room - kept;
    // The tail moves first, because a result longer than the macro would overwrite it.
    memmove(start + kept, tail, static_cast<size_t>(tailLength) * sizeof(WCHAR));
    memcpy(start, result, static_cast<size_t>(kept) * sizeof(WCHAR));
    start[kept + tailLength] = 0;
}

}  // namespace

void ExpandDateMacro(WCHAR* text, int capacity) { ExpandMacro(text, capacity, u"$DATE[", GetDateFormatW); }

void ExpandTimeMacro(WCHAR* text, int capacity) { ExpandMacro(text, capacity, u"$TIME[", GetTimeFormatW); }
