// The Pocket PC shell's services that every page needs: the input panel
// and the help viewer.
#pragma once

#include <windows.h>

// True when the input panel shortens the visible desktop.
BOOL IsSipUp();
// Raises the panel when it is down, or forces it down when it is up; a
// failed SHSipInfo leaves it alone.
void SetSipVisible(HWND window, BOOL show);
// Starts "PegHelp.exe" with "file:" + helpFile + "#" + topic ("Main_Contents"
// when none); nothing with an empty help file. Nothing is reported.
BOOL LaunchHelp(const WCHAR* helpFile, const WCHAR* topic);
