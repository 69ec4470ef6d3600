// The language library: "ZKbdOpt.0407.mui" beside the program for LangID
// 0x0407, tried again as 0409, else the program's own English texts.
#pragma once

#include <windows.h>

// Reads "LangID" of HKEY_LOCAL_MACHINE\Software\Zantro\<application> and
// loads the library of that language as a data file; resourceModule is the
// library, or the program when none could be loaded (languageId then 1033).
HINSTANCE LoadResourceModule(HINSTANCE instance, const WCHAR* applicationName);
// Frees resourceModule when it is a library.
void FreeResourceModule();
// True when the texts come from a language library.
bool IsResourceModuleLoaded();
