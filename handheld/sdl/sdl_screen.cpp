/*
 * Shows the device's frames in an SDL window, enlarged by a whole factor, and turns mouse and key
 * input into pen and command events. Present copies the damaged part of a frame into a texture of
 * the device's size and draws that onto the window; the texture keeps the picture, so lost window
 * contents can be redrawn without a new frame. The zoom links the two coordinate systems: Present
 * multiplies by it and NextEvent divides by it. The window stays hidden until the first Present
 * that has something to draw.
 */
#include "handheld/sdl/sdl_screen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

namespace handheld {
namespace {

// The largest whole factor at which the screen fits the display's usable area.
int FittingZoom(int width, int height) {
    // If the usable area can't be learned, the screen is shown at its own size.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return 1;
    // Leave room for the window's frame.
    const int across = (usable.w - 16) / width, down = (usable.h - 48) / height;
    // A 240 x 320 screen on a usable area of 1920 x 1040 gives 1904 / 240 = 7 across and 992 / 320
    // = 3 down, so the zoom is 3. A display that is too small would give 0, which is raised to 1.
    return std::max(1, std::min(across, down));
}

std::optional<platform::ScreenEvent> Command(platform::ScreenCommand command) {
    platform::ScreenEvent e;
    e.kind = platform::ScreenEvent::Kind::Command;
    e.command = command;
    return e;
}

// Each command has a function key and a letter; other keys give no event.
std::optional<platform::ScreenEvent> KeyCommand(SDL_Keycode key) {
    using platform::ScreenCommand;
    switch (key) {
        case SDLK_F1: case SDLK_k: return Command(ScreenCommand::ToggleSip);
        case SDLK_F2: case SDLK_o: return Command(ScreenCommand::Options);
        case SDLK_F3: case SDLK_r: return Command(ScreenCommand::Rotate);
        case SDLK_F4: case SDLK_s: return Command(ScreenCommand::Screenshot);
        case SDLK_ESCAPE: case SDLK_q: return Command(ScreenCommand::Quit);
        default: return std::nullopt;
    }
}

}  // namespace

std::unique_ptr<SdlScreen> SdlScreen::Open(int width, int height, int zoom, std::string* error) {
    // The hints must be set before the window and the renderer are made, as SDL reads them then.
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
        // No SdlScreen exists yet whose destructor would do this.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // From here on a failing return leaves the cleanup to the destructor, which passes over
    // handles that are still null.
    std::unique_ptr<SdlScreen> screen(new SdlScreen);
    // A zoom of 0 or less asks for the largest one that fits.
    screen->zoom_ = zoom > 0 ? zoom : FittingZoom(width, height);
    screen->window_ = SDL_CreateWindow("Handheld (F1 panel, F2 options, F3 rotate, F4 screenshot, Esc quit)",
                                       SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * screen->zoom_,
                                       height * screen->zoom_, SDL_WINDOW_HIDDEN);
    if (screen->window_)
        screen->renderer_ = SDL_CreateRenderer(screen->window_, -1, SDL_RENDERER_SOFTWARE);
    // If the window failed, the renderer is still null, so this one test covers all three. The
    // error text is fetched before the destructor's SDL calls can change it.
    if (!screen->renderer_ || !screen->MakeTexture(width, height)) {
        *error = std::string("the window could not be made: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(screen->renderer_, &info);
    std::fprintf(stderr, "handheld: SDL video driver \"%s\", renderer \"%s\", screen %d x %d enlarged %dx\n",
                 took.c_str(), info.name ? info.name : "?", width, height, screen->zoom_);
    SDL_SetRenderDrawColor(screen->renderer_, 0, 0, 0, 255);
    SDL_RenderClear(screen->renderer_);
    return screen;
}

SdlScreen::~SdlScreen() {
    // The reverse of the order of creation: a texture belongs to its renderer, and the renderer to
    // its window.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A texture can't change its size, so a turned screen needs a new one. The size kept here tells
// Present when that happens and bounds the pen in NextEvent.
bool SdlScreen::MakeTexture(int width, int height) {
    if (texture_) SDL_DestroyTexture(texture_);
    // Surfaces are 0x00RRGGBB, which is SDL's RGB888.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    width_ = width;
    height_ = height;
    return texture_ != nullptr;
}

// Stretches the whole texture over the whole window; nothing is uploaded, so it shows the last
// frame received.
void SdlScreen::RedrawAll() {
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlScreen::Present(const platform::Surface& frame, const RECT& damage) {
    // The right and bottom edges are exclusive: left 10 and right 30 make a width of 20.
    SDL_Rect part{static_cast<int>(damage.left), static_cast<int>(damage.top),
                  static_cast<int>(damage.right - damage.left), static_cast<int>(damage.bottom - damage.top)};
    if (frame.width != width_ || frame.height != height_) {
        // The screen turned: a window of the new shape, all of it drawn.
        MakeTexture(frame.width, frame.height);
        SDL_SetWindowSize(window_, frame.width * zoom_, frame.height * zoom_);
        part = SDL_Rect{0, 0, frame.width, frame.height};
    }
    if (part.w <= 0 || part.h <= 0) return;
    // The whole frame is uploaded here whatever the damage says, as the texture holds no earlier
    // picture to build on.
    if (!shown_) {
        // The window comes up with the first whole frame (the shell booted,
        // the keyboard shown), never as an empty black box.
        SDL_UpdateTexture(texture_, nullptr, frame.Row(0), frame.width * 4);
        SDL_ShowWindow(window_);
        shown_ = true;
        RedrawAll();
        return;
    }
    // The pointer goes to the part's first pixel, but the pitch stays that of a full row, 960
    // bytes for a width of 240, so that SDL finds the part's next line.
    SDL_UpdateTexture(texture_, &part, frame.Row(part.y) + part.x, frame.width * 4);
    const SDL_Rect onWindow{part.x * zoom_, part.y * zoom_, part.w * zoom_, part.h * zoom_};
    SDL_RenderCopy(renderer_, texture_, &part, &onWindow);
    SDL_RenderPresent(renderer_);
}

// No value means either that the time ran out or that an event had no meaning for the device, so a
// caller can't take it as proof that the full time passed. A negative time only polls.
std::optional<platform::ScreenEvent> SdlScreen::NextEvent(int milliseconds) {
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, std::max(0, milliseconds))) return std::nullopt;
    platform::ScreenEvent pen;
    pen.kind = platform::ScreenEvent::Kind::Pen;
    switch (e.type) {
        case SDL_QUIT:
            return Command(platform::ScreenCommand::Quit);
        case SDL_KEYDOWN:
            return KeyCommand(e.key.keysym.sym);
        case SDL_WINDOWEVENT:
            // The window's pixels were lost (uncovered, resized): all again.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                RedrawAll();
            return std::nullopt;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            penDown_ = true;
            pen.pen = platform::PenKind::Down;
            // Window pixels become device pixels by whole division: at zoom 3, 99 to 101 all give
            // 33.
            pen.point = POINT{e.button.x / zoom_, e.button.y / zoom_};
            return pen;
        case SDL_MOUSEMOTION:
            // Motion without the button is dropped, since a pen that doesn't touch the screen
            // reports nothing.
            if (!penDown_) return std::nullopt;
            pen.pen = platform::PenKind::Move;
            // A drag may leave the window, so the point is held at the edge: at zoom 3 and width
            // 240, x 730 gives 243 and becomes 239.
            pen.point = POINT{std::clamp(e.motion.x / zoom_, 0, width_ - 1), std::clamp(e.motion.y / zoom_, 0, height_ - 1)};
            return pen;
        case SDL_MOUSEBUTTONUP:
            // A release counts only after a press seen here, so an Up never comes without its
            // Down.
            if (e.button.button != SDL_BUTTON_LEFT || !penDown_) return std::nullopt;
            penDown_ = false;
            pen.pen = platform::PenKind::Up;
            pen.point = POINT{std::clamp(e.button.x / zoom_, 0, width_ - 1), std::clamp(e.button.y / zoom_, 0, height_ - 1)};
            return pen;
        default:
            return std::nullopt;
    }
}

}  // namespace handheld
