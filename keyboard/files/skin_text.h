// Small helpers for the fixed-capacity wide strings of the skin code.
#pragma once

#include <windows.h>

int WideLen(const WCHAR* text);
// Appends text if it fits with its terminator; 0 (buffer unchanged) if not.
BOOL AppendWide(WCHAR* buffer, int capacity, const WCHAR* text);
BOOL CopyWide(WCHAR* buffer, int capacity, const WCHAR* text);
// Wide-character case folding, as the device compares names.
WCHAR FoldWide(WCHAR c);
BOOL EqualNoCase(const WCHAR* a, const WCHAR* b);
// Whether the last characters of text equal tail, ignoring case.
BOOL EndsWithNoCase(const WCHAR* text, const WCHAR* tail);
