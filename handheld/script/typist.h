// Types a text as a person would on Zantro Keyboard: looks at the keys the
// keyboard shows now (its own key map, key positions and the character each
// key types in the present state of Shift, Caps and the accent and variant
// layers), sets those up as needed, switches to the numbers pad or the
// second language when the character is not on the page shown, and taps the
// key. Works on whatever skin, screen and language the keyboard has.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace handheld {

class Shell;

// Taps the screen point (pen down, a tap's time, pen up, the device run
// after); false with the reason.
using TapFunction = std::function<bool(POINT, std::string*)>;

// Every character of text; false with the reason (a character that cannot be
// typed on the keyboard as it is set up names itself, the skin and the
// language). Line breaks, tabs and backspaces are Return, Tab, Backspace.
bool TypeText(Shell& shell, std::u16string_view text, const TapFunction& tap, std::string* reason);

// A key by its name: Shift, Caps, Ctrl, Return, Backspace, Tab, Space, 123,
// Fx, Language, Calculator, Variant, Left, Right, Up, Down; on the page
// shown. False when the keyboard shows no such key now.
bool TapKeyNamed(Shell& shell, const std::string& name, const TapFunction& tap, std::string* reason);

// The names TapKeyNamed knows, for the help text.
const char* KeyNames();

}  // namespace handheld
