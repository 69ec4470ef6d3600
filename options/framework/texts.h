// Texts of the string table and the message boxes built from them.
#pragma once

#include <windows.h>

#include "options/framework/program_state.h"

// Empties the buffer and loads string id from module (resourceModule when
// null): at most capacity - 2 characters, always terminated. A missing
// string gives an empty text.
WCHAR* LoadText(UINT id, WCHAR* buffer, int capacity, HINSTANCE module);
// Loads into sharedTextBuffer (at most 253 characters).
WCHAR* LoadSharedText(UINT id, HINSTANCE module);

enum { kMessageChars = 2048 };

// Messages of saves the device refused, under the caption of the errors.
enum { IDS_ERROR_CAPTION = 2005, IDS_SETTINGS_NOT_SAVED = 2028, IDS_FX_TEXT_NOT_SAVED = 2029 };

// A message box whose text is string textId formatted with the arguments;
// the caption (string captionId) is loaded after it, "ERROR" when empty.
template <typename... Args>
int ShowMessage(HWND owner, UINT style, UINT captionId, UINT textId, const Args&... args) {
    WCHAR text[kMessageChars];
    text[0] = 0;
    // A text too long for the box is cut, and shown cut.
    StringCchPrintfW(text, kMessageChars, LoadSharedText(textId, nullptr), args...);
    const WCHAR* caption = LoadSharedText(captionId, nullptr);
    if (!caption[0]) caption = u"ERROR";
    return MessageBoxW(owner, text, caption, style);
}
