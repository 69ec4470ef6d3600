#include "options/framework/program_state.h"

HINSTANCE programInstance = nullptr;
WORD languageId = 1033;
HINSTANCE resourceModule = nullptr;
WCHAR sharedTextBuffer[kSharedTextChars] = {};

#include "options/program/run_sheets.h"
void OpenOptionsFromFramework() { RunOptions(nullptr); }
