/*
 * Shows the device's frames in an SDL window and turns SDL's input into pen, key and command
 * events. Present uploads the changed part of a frame into a streaming texture and draws it
 * enlarged; that texture keeps the last picture, so a lost window can be redrawn without a new
 * frame. NextEvent hands out one event per call, first those left over in pending_, then whatever
 * SDL delivers. The zoom links both directions: drawing multiplies by it and pen positions are
 * divided by it, so it must match the window's current size.
 */
#include "handheld/sdl/sdl_screen.h"

#include "handheld/sdl/sdl_keys.h"
#include "handheld/sdl/window_fit.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

namespace handheld {
namespace {

// The display's usable area (without panels and docks), or nothing known.
DisplayArea UsableArea() {
    // Asks about display 0 only. On failure the width stays 0, which FitWindow reads as unknown:
    // it then keeps the requested zoom, at least 1, and leaves the position at 0, 0.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {};
    return DisplayArea{usable.x, usable.y, usable.w, usable.h};
}

std::optional<platform::ScreenEvent> Command(platform::ScreenCommand command) {
    platform::ScreenEvent e;
    e.kind = platform::ScreenEvent::Kind::Command;
    e.command = command;
    return e;
}

// The window's commands in a menu, at a right click: the same as F1 to F4 and
// Esc, for whoever does not know the keys.
std::optional<platform::ScreenEvent> MenuCommand(SDL_Window* window) {
    using platform::ScreenCommand;
    // The second number of each button is the id that comes back in picked, so it has to agree
    // with the switch below; 0 is Cancel.
    static const SDL_MessageBoxButtonData buttons[] = {
        {0, 1, "Panel (F1)"},       {0, 2, "Options (F2)"}, {0, 3, "Rotate (F3)"},
        {0, 4, "Screenshot (F4)"},  {0, 5, "Quit (Esc)"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "Cancel"},
    };
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, window, "Handheld", "The handheld's commands:",
                                 SDL_arraysize(buttons), buttons, nullptr};
    int picked = 0;
    if (SDL_ShowMessageBox(&box, &picked) != 0) return std::nullopt;
    // The message box has blocked until now. Cancel, or a box closed without a choice, falls to
    // the default and yields no event.
    switch (picked) {
        case 1: return Command(ScreenCommand::ToggleSip);
        case 2: return Command(ScreenCommand::Options);
        case 3: return Command(ScreenCommand::Rotate);
        case 4: return Command(ScreenCommand::Screenshot);
        case 5: return Command(ScreenCommand::Quit);
        default: return std::nullopt;
    }
}

}  // namespace

// Builds the screen step by step and gives up with a reason in error. The hints are set before the
// window and renderer exist because SDL consults them when it creates those. Once the SdlScreen
// object exists, its destructor undoes whatever had been made, including the video subsystem.
std::unique_ptr<SdlScreen> SdlScreen::Open(int width, int height, int zoom, std::string* error) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string took = driver ? driver : "none";
    // SDL falls back without a word; a driver that shows nothing is no display.
    if (took == "offscreen" || took == "dummy" || took == "evdev") {
        *error = "SDL took the \"" + took + "\" video driver, which shows nothing";
        // No SdlScreen exists yet whose destructor would do this, so the subsystem is given back
        // by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<SdlScreen> screen(new SdlScreen);
    const WindowFit fit = FitWindow(width, height, UsableArea(), zoom);
    if (!fit.note.empty()) std::fprintf(stderr, "handheld: %s\n", fit.note.c_str());
    screen->zoom_ = fit.zoom;
    screen->window_ = SDL_CreateWindow("Handheld (F1 panel, F2 options, F3 rotate, F4 screenshot, Esc quit; right click: menu)",
                                       fit.x, fit.y, width * screen->zoom_, height * screen->zoom_, SDL_WINDOW_HIDDEN);
    if (screen->window_)
        screen->renderer_ = SDL_CreateRenderer(screen->window_, -1, SDL_RENDERER_SOFTWARE);
    // A failed window leaves the renderer null as well, so this one test covers both, and
    // MakeTexture runs only with a renderer to work on.
    if (!screen->renderer_ || !screen->MakeTexture(width, height)) {
        *error = std::string("the window could not be made: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(screen->renderer_, &info);
    std::fprintf(stderr, "handheld: SDL video driver \"%s\", renderer \"%s\", screen %d x %d enlarged %dx\n",
                 took.c_str(), info.name ? info.name : "?", width, height, screen->zoom_);
    // The computer's keyboard types into the device: characters as text.
    SDL_StartTextInput();
    SDL_SetRenderDrawColor(screen->renderer_, 0, 0, 0, 255);
    SDL_RenderClear(screen->renderer_);
    return screen;
}

// Takes things down in the reverse order of their making: the texture belongs to the renderer and
// the renderer to the window. Each may be null when Open gave up halfway.
SdlScreen::~SdlScreen() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlScreen::MakeTexture(int width, int height) {
    if (texture_) SDL_DestroyTexture(texture_);
    // Surfaces are 0x00RRGGBB, which is SDL's RGB888.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    width_ = width;
    height_ = height;
    return texture_ != nullptr;
}

// Draws from the texture, not from a frame, so it works at any moment after the first Present,
// such as when the window is uncovered between two frames.
void SdlScreen::RedrawAll() {
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlScreen::Present(const platform::Surface& frame, const RECT& damage) {
    // The right and bottom edges of the damage are exclusive, so their differences to left and top
    // are the width and height.
    SDL_Rect part{static_cast<int>(damage.left), static_cast<int>(damage.top),
                  static_cast<int>(damage.right - damage.left), static_cast<int>(damage.bottom - damage.top)};
    if (frame.width != width_ || frame.height != height_) {
        // The screen turned: a window of the new shape, all of it drawn.
        MakeTexture(frame.width, frame.height);
        // Turned, it may no longer fit at the same size.
        const WindowFit fit = FitWindow(frame.width, frame.height, UsableArea(), zoom_);
        if (!fit.note.empty()) std::fprintf(stderr, "handheld: %s\n", fit.note.c_str());
        // The current zoom was passed as the request, so a turn can lower it but not raise it. A
        // 320 x 240 screen at 3x on a 1024 x 800 area drops to 2x when turned to 240 x 320, since
        // (800 - 48) / 320 is 2, and stays at 2x when turned back.
        zoom_ = fit.zoom;
        SDL_SetWindowSize(window_, frame.width * zoom_, frame.height * zoom_);
        SDL_SetWindowPosition(window_, fit.x, fit.y);
        // The new texture holds nothing yet, so the caller's damage is not enough and the whole
        // frame is copied.
        part = SDL_Rect{0, 0, frame.width, frame.height};
    }
    if (part.w <= 0 || part.h <= 0) return;
    if (!shown_) {
        // The window comes up with the first whole frame (the shell booted,
        // the keyboard shown), never as an empty black box.
        SDL_UpdateTexture(texture_, nullptr, frame.Row(0), frame.width * 4);
        SDL_ShowWindow(window_);
        shown_ = true;
        RedrawAll();
        return;
    }
    // The source pointer starts at the damage's first pixel, while the pitch stays that of a full
    // frame row, four bytes a pixel. At 2x, damage from (10, 20) to (30, 25) is a part of 20 x 5
    // that lands on the window at (20, 40) as 40 x 10.
    SDL_UpdateTexture(texture_, &part, frame.Row(part.y) + part.x, frame.width * 4);
    const SDL_Rect onWindow{part.x * zoom_, part.y * zoom_, part.w * zoom_, part.h * zoom_};
    SDL_RenderCopy(renderer_, texture_, &part, &onWindow);
    SDL_RenderPresent(renderer_);
}

std::optional<platform::ScreenEvent> SdlScreen::NextEvent(int milliseconds) {
    if (!pending_.empty()) {
        const platform::ScreenEvent next = pending_.front();
        pending_.pop_front();
        return next;
    }
    SDL_Event e;
    // A negative wait means no time limit. An empty result does not prove that the time has
    // passed: events without a meaning here also return nothing, and return at once.
    if (!SDL_WaitEventTimeout(&e, milliseconds < 0 ? -1 : milliseconds)) return std::nullopt;
    platform::ScreenEvent pen;
    pen.kind = platform::ScreenEvent::Kind::Pen;
    switch (e.type) {
        case SDL_QUIT:
            return Command(platform::ScreenCommand::Quit);
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: {
            const auto events = KeyboardEvents(e);
            if (events.empty()) return std::nullopt;
            // The first event is returned now; the rest wait in pending_ and come out in order
            // before SDL is asked again.
            pending_.insert(pending_.end(), events.begin() + 1, events.end());
            return events.front();
        }
        case SDL_WINDOWEVENT:
            // The window's pixels were lost (uncovered, resized): all again.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                RedrawAll();
            return std::nullopt;
        case SDL_MOUSEBUTTONDOWN:
            // With the pen down a right click is ignored, so the blocking menu cannot cut into a
            // stroke.
            if (e.button.button == SDL_BUTTON_RIGHT && !penDown_) return MenuCommand(window_);
            if (e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            penDown_ = true;
            pen.pen = platform::PenKind::Down;
            pen.point = POINT{e.button.x / zoom_, e.button.y / zoom_};
            return pen;
        case SDL_MOUSEMOTION:
            if (!penDown_) return std::nullopt;
            pen.pen = platform::PenKind::Move;
            // A drag may leave the window, so the point is held on the screen: at 2x on a 240 wide
            // screen, x = 500 gives 250 and is clamped to 239.
            pen.point = POINT{std::clamp(e.motion.x / zoom_, 0, width_ - 1), std::clamp(e.motion.y / zoom_, 0, height_ - 1)};
            return pen;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !penDown_) return std::nullopt;
            penDown_ = false;
            pen.pen = platform::PenKind::Up;
            pen.point = POINT{std::clamp(e.button.x / zoom_, 0, width_ - 1), std::clamp(e.button.y / zoom_, 0, height_ - 1)};
            return pen;
        default:
            return std::nullopt;
    }
}

// Ends a wait in NextEvent early. The user event matches no case there, so the waiting caller gets
// an empty result and can look at its other work. SDL allows pushing events from any thread.
void SdlScreen::Wake() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

}  // namespace handheld
