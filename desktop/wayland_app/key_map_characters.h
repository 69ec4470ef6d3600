// The characters the keyboard's current key map can type: every key shown
// on the page, plain and shifted, in each accent and variant layer. The
// Wayland keymap is made of them, so each arrives exactly.
#pragma once

#include <windows.h>

#include <string>

namespace desktop {

// The characters, and a text that changes when the key map may have
// (language, page, skin): the caller asks again only then. Empty for a
// window that is no Zantro Keyboard.
std::u16string KeyMapCharacters(HWND sip);
std::u16string KeyMapSignature(HWND sip);

}  // namespace desktop
