// The handheld's own small keyboard: an input method that lives in the
// handheld's process, served by the provided library "hhkbd.dll" and
// registered like any other (a class with "IsSIPInputMethod"), so the user
// can switch between it and an installed one. A grey panel with three rows
// of letters and a space bar; a tap types the letter.
#pragma once

#include <sip.h>

namespace handheld {

// {6D0C3A52-1E7B-4C8F-9A41-2B7E5D0F8C13}
extern const CLSID CLSID_StockKeyboard;

// Provides the library and writes the class under HKEY_CLASSES_ROOT\CLSID;
// false when the registry refuses it.
bool RegisterStockKeyboard();

}  // namespace handheld
