#include "handheld/screen/screen_view.h"

#include <utility>

#include "handheld/shell/led_lights.h"
#include "platform/display/screen.h"

namespace handheld {

namespace {

// The screen image moved right by a pixel or two, the uncovered edge black:
// the device buzzing.
platform::Surface Shaken(const platform::Surface& frame) {
    // 240 pixels wide gives 1, 480 gives 2.
    const int shift = frame.width >= 480 ? 2 : 1;
    platform::Surface out(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y)
        for (int x = shift; x < frame.width; ++x) out.Row(y)[x] = frame.Row(y)[x - shift];
    return out;
}

}  // namespace

void ScreenView::Refresh() {
    // Two frames kept and swapped: composing one allocates nothing.
    platform::ComposeScreenInto(next_);
    if (VibrationOn()) next_ = Shaken(next_);
    const RECT damage = platform::FrameDamage(last_, next_);
    std::swap(last_, next_);
    if (damage.right > damage.left && damage.bottom > damage.top) backend_.Present(last_, damage);
}

ScreenView::~ScreenView() {
    // The watcher's callback holds this, so it must not outlive the view.
    if (followingLeds_) StopWatchingLeds();
}

void ScreenView::FollowLeds(HWND taskBar) {
    followingLeds_ = true;
    WatchLeds([this, taskBar] {
        // The bar repaints first, so the frame composed next has the new light.
        if (taskBar) {
            InvalidateRect(taskBar, nullptr, FALSE);
            UpdateWindow(taskBar);
        }
        Refresh();
    });
}

}  // namespace handheld
