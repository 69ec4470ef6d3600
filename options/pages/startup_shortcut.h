// The start-up shortcut: "ZKbdInit.lnk" in the shell's start-up folder,
// which makes the keyboard the default input method at boot by starting
// "\Windows\ZKbdInit.exe".
#pragma once

#include <windows.h>

// The shortcut's device path into a buffer of MAX_PATH characters.
void GetStartupShortcutPath(WCHAR* path);
BOOL StartupShortcutExists();
// Creates (or truncates) the file with its 26 bytes; FALSE when it cannot.
BOOL CreateStartupShortcut();
BOOL DeleteStartupShortcut();
