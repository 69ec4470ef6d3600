// The two dialogs the program runs, each on a settings record read from the
// registry and written back whatever closed it.
#pragma once

#include <windows.h>

void RunOptions(HWND owner);
// The wizard, then the choice of input method: this keyboard, or, when an
// old library waits for deletion, the default one and the offer of a reset.
void RunStartupWizard(HWND owner);
