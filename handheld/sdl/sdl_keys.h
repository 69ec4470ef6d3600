// The computer's keyboard at the handheld's window. F1 to F4 and Esc are the
// window's own commands; every other key types into the program in front,
// as a device's hardware keyboard does: keys the programs know (Backspace,
// Return, the arrows, ...) as key-downs and key-ups, whose characters the
// programs' message loops make; what SDL's text input gives as characters. Letters are never commands, so typing "quit" types "quit".
#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "platform/display/screen_backend.h"

namespace handheld {

std::vector<platform::ScreenEvent> KeyboardEvents(const SDL_Event& event);

}  // namespace handheld
