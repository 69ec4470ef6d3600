// What the whole options program shares: its own instance, the language of
// its texts and the module they come from, and the one text buffer that
// LoadSharedText fills.
#pragma once

#include <windows.h>

enum { kSharedTextChars = 255 };

// The program itself (the fallback of resourceModule).
extern HINSTANCE programInstance;
// 1033 (English) unless "LangID" names another language.
extern WORD languageId;
// The language library when one was loaded, else the program.
extern HINSTANCE resourceModule;
// Valid until the next LoadSharedText (or LoadText into it).
extern WCHAR sharedTextBuffer[kSharedTextChars];
