// Handles showing the device's screen to the user and taking the user's pen
// and commands back. The handheld composites the screen each frame and hands
// it to a backend with the rectangle that changed; a backend with a display
// (the handheld's SDL2 window) copies only that rectangle, the headless one
// keeps the frame for whoever asks. The platform itself draws on no display.
#pragma once

#include <deque>
#include <optional>

#include "platform/base/types.h"
#include "platform/gdi/surface.h"
#include "platform/window/drive.h"

namespace platform {

// What the user can ask of the handheld besides the pen.
enum class ScreenCommand { ToggleSip, Options, Rotate, Screenshot, Quit };

// What the user does at the screen: the pen, a command of the window, or
// the computer's keyboard, which types into the program in front as a
// device's hardware keyboard does (a key going down or up, a character).
struct ScreenEvent {
    enum class Kind { Pen, Command, Key, Char };
    Kind kind = Kind::Pen;
    PenKind pen = PenKind::Down;
    POINT point{};  // screen pixels, for the pen
    ScreenCommand command = ScreenCommand::Quit;
    int virtualKey = 0;  // Key: VK_...
    bool down = true;    // Key: down or up
    char16_t character = 0;  // Char
};

class ScreenBackend {
public:
    virtual ~ScreenBackend() = default;
    // Shows the frame. damage is the part that changed since the last frame
    // (the whole frame when its size changed); empty when nothing did.
    virtual void Present(const Surface& frame, const RECT& damage) = 0;
    // The next thing the user did, waiting at most milliseconds for it
    // (negative: until something comes or Wake is called).
    virtual std::optional<ScreenEvent> NextEvent(int milliseconds) = 0;
    // From any thread: a NextEvent waiting now (or next) returns at once.
    virtual void Wake() {}
};

// No display: frames are kept, events come from Push (tests, scripts).
class HeadlessScreen : public ScreenBackend {
public:
    void Present(const Surface& frame, const RECT& damage) override;
    std::optional<ScreenEvent> NextEvent(int milliseconds) override;

    void Push(const ScreenEvent& event) { events_.push_back(event); }
    const Surface& LastFrame() const { return frame_; }
    int Frames() const { return frames_; }

private:
    Surface frame_;
    std::deque<ScreenEvent> events_;
    int frames_ = 0;
};

// The bounding rectangle of the pixels that differ between two frames: the
// whole of after when the sizes differ, empty when nothing changed.
RECT FrameDamage(const Surface& before, const Surface& after);

}  // namespace platform
