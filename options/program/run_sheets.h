// The two dialogs the program runs, each on a settings record read from the
// registry; whatever closed it, what the pages changed in the record is
// written over the settings stored by then.
#pragma once

#include <windows.h>

void RunOptions(HWND owner);
// The wizard, then the choice of input method: this keyboard, or, when an
// old library waits for deletion, the default one and the offer of a reset.
void RunStartupWizard(HWND owner);
