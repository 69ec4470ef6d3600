// The computer's keyboard at the handheld's window: only F1 to F4 and Esc
// are the window's commands; letters and the other keys type into the device.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "handheld/sdl/sdl_keys.h"

namespace {

using platform::ScreenCommand;
using Kind = platform::ScreenEvent::Kind;

SDL_Event KeyEvent(SDL_Keycode key, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

// A readable form of what came out: C<n> command, K<vk><d|u> key, "x" char.
std::string Told(const SDL_Event& e) {
    std::string out;
    for (const auto& ev : handheld::KeyboardEvents(e)) {
        if (ev.kind == Kind::Command) out += "C" + std::to_string(static_cast<int>(ev.command)) + " ";
        if (ev.kind == Kind::Key) out += "K" + std::to_string(ev.virtualKey) + (ev.down ? "d " : "u ");
        if (ev.kind == Kind::Char) out += "'" + std::to_string(static_cast<int>(ev.character)) + "' ";
    }
    return out;
}

TEST(WindowKeys, LettersTypeAndOnlyFunctionKeysAndEscAreCommands) {
    struct Case {
        SDL_Event event;
        std::string told;
    } cases[] = {
        // The letters that once were shortcuts are plain keys now: no command.
        {KeyEvent(SDLK_q), ""},
        {KeyEvent(SDLK_o), ""},
        {KeyEvent(SDLK_k), ""},
        {Text("q"), "'113' "},
        {Text("hé"), "'104' '233' "},
        {KeyEvent(SDLK_F1), "C" + std::to_string(static_cast<int>(ScreenCommand::ToggleSip)) + " "},
        {KeyEvent(SDLK_F2), "C" + std::to_string(static_cast<int>(ScreenCommand::Options)) + " "},
        {KeyEvent(SDLK_F3), "C" + std::to_string(static_cast<int>(ScreenCommand::Rotate)) + " "},
        {KeyEvent(SDLK_F4), "C" + std::to_string(static_cast<int>(ScreenCommand::Screenshot)) + " "},
        {KeyEvent(SDLK_ESCAPE), "C" + std::to_string(static_cast<int>(ScreenCommand::Quit)) + " "},
        {KeyEvent(SDLK_F1, false), ""},
        // Keys the programs know go as keys; their loops make the characters.
        {KeyEvent(SDLK_RETURN), "K13d "},
        {KeyEvent(SDLK_BACKSPACE), "K8d "},
        {KeyEvent(SDLK_TAB), "K9d "},
        {KeyEvent(SDLK_RETURN, false), "K13u "},
        {KeyEvent(SDLK_LEFT), "K37d "},
        {KeyEvent(SDLK_DELETE), "K46d "},
        {KeyEvent(SDLK_HOME, false), "K36u "},
    };
    for (const auto& c : cases) EXPECT_EQ(Told(c.event), c.told) << c.event.type << " " << c.event.key.keysym.sym;
}

}  // namespace
