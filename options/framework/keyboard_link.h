// How the options program reaches the keyboard: the reload notice and the
// choice of input method.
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
