/*
 * Start values; LoadResourceModule later sets all but the text buffer.
 */
#include "options/framework/program_state.h"

HINSTANCE programInstance = nullptr;
WORD languageId = 1033;
HINSTANCE resourceModule = nullptr;
WCHAR sharedTextBuffer[kSharedTextChars] = {};
