// A plain X11 window that says why the keyboard cannot show (a screen too
// small for it): a user who started it from a menu sees no terminal. It
// stays until clicked, a key is pressed on it, or the seconds are up.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace desktop {

void ShowMessageWindow(Display* display, const std::string& text, int seconds);

}  // namespace desktop
