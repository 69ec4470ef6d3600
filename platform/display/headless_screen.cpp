/*
 * Keeps the last presented frame in memory, hands out queued events without waiting, and finds the
 * rectangle in which two frames differ. Right and bottom edges are exclusive throughout.
 */
#include <algorithm>
#include <cstring>

#include "platform/display/screen_backend.h"

namespace platform {

void HeadlessScreen::Present(const Surface& frame, const RECT& damage) {
    // On a size change the whole frame is taken, whatever the damage says. Otherwise the damage
    // must lie inside the frame, as nothing clips it here.
    if (frame_.width != frame.width || frame_.height != frame.height) {
        frame_ = frame;
    } else {
        for (LONG y = damage.top; y < damage.bottom; ++y)
            std::copy(frame.Row(y) + damage.left, frame.Row(y) + damage.right, frame_.Row(y) + damage.left);
    }
    ++frames_;
}

std::optional<ScreenEvent> HeadlessScreen::NextEvent(int /*milliseconds*/) {
    if (events_.empty()) return std::nullopt;
    ScreenEvent e = events_.front();
    events_.pop_front();
    return e;
}

RECT FrameDamage(const Surface& before, const Surface& after) {
    if (before.width != after.width || before.height != after.height) return RECT{0, 0, after.width, after.height};
    int left = after.width, top = after.height, right = 0, bottom = 0;
    for (int y = 0; y < after.height; ++y) {
        const std::uint32_t* a = before.Row(y);
        const std::uint32_t* b = after.Row(y);
        // Most rows are unchanged: one memcmp says so far faster than
        // comparing pixel by pixel.
        if (std::memcmp(a, b, static_cast<std::size_t>(after.width) * sizeof *a) == 0) continue;
        auto first = std::mismatch(a, a + after.width, b).first;
        int x0 = static_cast<int>(first - a);
        int x1 = after.width;
        while (x1 > x0 && a[x1 - 1] == b[x1 - 1]) --x1;
        // Changes at x 5 in row 2 and x 9 in row 7 give {5, 2, 10, 8}.
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = std::min(top, y);
        bottom = y + 1;
    }
    // If no row differed, left is still the width and right still 0.
    if (right <= left) return RECT{0, 0, 0, 0};
    return RECT{left, top, right, bottom};
}

}  // namespace platform
