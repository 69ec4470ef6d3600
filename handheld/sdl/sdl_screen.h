// The device's screen in an SDL2 window: SDL's software renderer with
// framebuffer acceleration off (software OpenGL would cost 100 MB where this
// costs about 13), the screen enlarged by a whole factor, only the changed
// rectangle copied each frame; the window shows once the first frame is
// there. The mouse is the pen; the window's commands are
//   F1  show or hide the input panel     F2  the input method's options
//   F3  rotate                           F4  screenshot
//   Esc quit (closing the window too)    right click: a menu of these
// and every other key types into the program in front (sdl_keys.h).
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/display/screen_backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace handheld {

class SdlScreen : public platform::ScreenBackend {
public:
    // Opens the window for a screen of width x height, enlarged by zoom (0:
    // the largest whole factor that fits the display). Null with the reason
    // when there is no display; says on stderr which video driver SDL took.
    static std::unique_ptr<SdlScreen> Open(int width, int height, int zoom, std::string* error);
    ~SdlScreen() override;

    void Present(const platform::Surface& frame, const RECT& damage) override;
    std::optional<platform::ScreenEvent> NextEvent(int milliseconds) override;
    void Wake() override;

    int Zoom() const { return zoom_; }

    SdlScreen(const SdlScreen&) = delete;
    SdlScreen& operator=(const SdlScreen&) = delete;

private:
    SdlScreen() = default;
    bool MakeTexture(int width, int height);
    void RedrawAll();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0, zoom_ = 1;
    bool penDown_ = false;
    bool shown_ = false;  // the window is mapped with the first frame
    std::deque<platform::ScreenEvent> pending_;  // a key's character after its key-down
};

}  // namespace handheld
