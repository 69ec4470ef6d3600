/*
 * Turns one SDL keyboard event into the screen events the device understands, and gives an empty
 * list for input that means nothing to it. A key press takes one of two paths: F1 to F4 and Escape
 * become window commands, while the keys listed in VirtualKey become key events. Printable
 * characters arrive in a separate SDL text event and are passed on one UTF-16 unit at a time. No
 * state is kept between calls.
 */
#include "handheld/sdl/sdl_keys.h"

#include <windows.h>

#include "platform/base/utf.h"

namespace handheld {
namespace {

using platform::ScreenCommand;
using platform::ScreenEvent;

ScreenEvent Command(ScreenCommand command) {
    ScreenEvent e;
    e.kind = ScreenEvent::Kind::Command;
    e.command = command;
    return e;
}

ScreenEvent Key(int virtualKey, bool down) {
    ScreenEvent e;
    e.kind = ScreenEvent::Kind::Key;
    e.virtualKey = virtualKey;
    e.down = down;
    return e;
}

ScreenEvent Char(char16_t c) {
    ScreenEvent e;
    e.kind = ScreenEvent::Kind::Char;
    e.character = c;
    return e;
}

// The device's virtual key for a key the programs know; 0 for one they do
// not (its character, if any, still comes as text).
int VirtualKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_DELETE: return VK_DELETE;
        // Left and right modifiers share one code, so a program cannot tell from it which side was
        // pressed.
        case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_CAPSLOCK: return VK_CAPITAL;
        default: return 0;
    }
}

}  // namespace

std::vector<ScreenEvent> KeyboardEvents(const SDL_Event& event) {
    std::vector<ScreenEvent> events;
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        const bool down = event.type == SDL_KEYDOWN;
        const SDL_Keycode key = event.key.keysym.sym;
        // Both the press and the release of a command key return from here, so the release yields
        // an empty list and the program in front sees neither.
        switch (key) {
            case SDLK_F1: if (down) events.push_back(Command(ScreenCommand::ToggleSip)); return events;
            case SDLK_F2: if (down) events.push_back(Command(ScreenCommand::Options)); return events;
            case SDLK_F3: if (down) events.push_back(Command(ScreenCommand::Rotate)); return events;
            case SDLK_F4: if (down) events.push_back(Command(ScreenCommand::Screenshot)); return events;
            case SDLK_ESCAPE: if (down) events.push_back(Command(ScreenCommand::Quit)); return events;
            default: break;
        }
        // Backspace, Tab and Return get their characters from the program's
        // own message loop (TranslateMessage), as on the device.
        if (const int vk = VirtualKey(key)) events.push_back(Key(vk, down));
    } else if (event.type == SDL_TEXTINPUT) {
        // One text event can hold several characters: "né", three bytes of UTF-8, becomes two
        // character events in typing order.
        for (char16_t c : platform::FromUtf8(event.text.text)) events.push_back(Char(c));
    }
    return events;
}

}  // namespace handheld
