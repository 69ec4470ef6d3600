// The date and time macros of Fx texts: "$DATE[picture]" and
// "$TIME[picture]" become the device's date or time now, printed with the
// picture (the letters of GetDateFormatW and GetTimeFormatW). The typing of
// an Fx text and the labels of the Fx pad both expand them, date first.
#pragma once

#include <windows.h>

// Growth of the text by one macro at most: 62 characters of result for the
// 7 of an empty macro.
enum { kFxMacroResultChars = 62, kFxMacroGrowth = 55 };

// Expands in place the first "$DATE[...]" of text, a terminated text in a
// buffer of capacity characters. A macro without its "]" stays as written; a
// picture the platform refuses, or whose result would pass 62 characters,
// becomes nothing. When the buffer has less room than the growth, the end
// of the text is cut so that it stays terminated.
void ExpandDateMacro(WCHAR* text, int capacity);
// The same for the first "$TIME[...]".
void ExpandTimeMacro(WCHAR* text, int capacity);
