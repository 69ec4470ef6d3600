// How the options program reaches the keyboard and the device: the reload
// notice, the choice of input method, the soft reset, the platform version.
#pragma once

#include <windows.h>

// Posts the refresh sub-command to the keyboard's live window, else sets
// the named refresh event, which a loaded keyboard turns into a reload.
void NotifyKeyboard(HWND keyboardWindow);
// Makes this keyboard the current input method.
BOOL SelectKeyboardInputMethod();
// When this keyboard is current, switches back to the one named by
// "DefaultIm", so that the old library is unloaded before a restart. True
// when nothing had to change.
bool RestoreDefaultInputMethod();
// Flushes HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and HKEY_CLASSES_ROOT.
void FlushRegistryRoots();
// Flushes the registry and restarts the device through the shell's
// "ExitWindowsEx"; nothing happens without it.
void SoftReset();
// True on platform version 5 and later; asked once.
bool IsWindowsCE5OrLater();
// True when a replaced library waits for deletion at the next restart
// ("\Windows\FilesToBeDeleted\ZKb*.tmp").
bool HasLeftoverFiles();
