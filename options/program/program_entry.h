// The options program's entry: the command line decides between the
// options sheet, the start-up wizard ("-intro") and an error message
// ("-err:N"); the running keyboard is told to reload afterwards.
#pragma once

#include <windows.h>

int OptionsProgramMain(HINSTANCE instance, const WCHAR* commandLine);
// The message of "-err:": an error box, with the soft reset offered for
// 20003 and 20004.
void ShowErrorMessage(HWND owner, int messageNumber);
