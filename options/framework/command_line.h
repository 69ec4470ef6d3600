// The switches of the command line: "-p:" and "-h:" with a window handle in
// hexadecimal, "-err:" with a message number, "-intro". A switch is found
// anywhere in the line; the first occurrence counts.
#pragma once

#include <windows.h>

// The hexadecimal number directly behind the switch ("%x"); false, and 0,
// when the switch is absent or no number follows.
bool ParseHexSwitch(const WCHAR* commandLine, const WCHAR* switchText, DWORD* value);
// The same with a decimal number ("%d").
bool ParseDecimalSwitch(const WCHAR* commandLine, const WCHAR* switchText, int* value);
bool HasSwitch(const WCHAR* commandLine, const WCHAR* switchText);
// The window handle of "-p:" or "-h:", or null.
HWND WindowSwitch(const WCHAR* commandLine, const WCHAR* switchText);
