// Starting the options program, for the options command and to show the
// errors of a mode switch.
#pragma once

#include <windows.h>

// Starts the options program of the installation folder with the given
// arguments. Unless forced, nothing is started in the first three seconds
// after the library was loaded. False when nothing was started.
BOOL LaunchOptionsProgram(HWND owner, const WCHAR* arguments, BOOL force);
// Milliseconds left of those first three seconds, 0 once they are over.
DWORD QuietTimeLeft();
