#include "handheld/sdl/window_fit.h"

#include <algorithm>

namespace handheld {
namespace {

// Room for the window manager's frame and title bar.
constexpr int kFrameWidth = 16, kFrameHeight = 48;

std::string Size(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

}  // namespace

WindowFit FitWindow(int screenWidth, int screenHeight, const DisplayArea& display, int requestedZoom) {
    WindowFit fit;
    if (display.width <= 0 || display.height <= 0) {
        // Nothing known of the display: as asked, or as the device is.
        fit.zoom = std::max(1, requestedZoom);
        return fit;
    }
    const int room = std::min((display.width - kFrameWidth) / screenWidth, (display.height - kFrameHeight) / screenHeight);
    const int fitting = std::max(1, room);
    const std::string area = Size(display.width, display.height);
    if (requestedZoom > 0 && requestedZoom <= fitting) {
        fit.zoom = requestedZoom;
    } else {
        fit.zoom = fitting;
        if (requestedZoom > fitting)
            fit.note = "--zoom " + std::to_string(requestedZoom) + " makes a " +
                       Size(screenWidth * requestedZoom, screenHeight * requestedZoom) +
                       " window, larger than the display's usable " + area + "; enlarging " + std::to_string(fitting) +
                       "x instead";
    }
    if (room < 1)
        fit.note = (fit.note.empty() ? "" : fit.note + "; ") + "the " + Size(screenWidth, screenHeight) +
                   " screen is larger than the display's usable " + area +
                   " even at 1x, so the window is cut off at its right or bottom";
    const int width = screenWidth * fit.zoom + kFrameWidth, height = screenHeight * fit.zoom + kFrameHeight;
    fit.x = display.x + std::max(0, (display.width - width) / 2) + kFrameWidth / 2;
    // The frame's title bar sits above the client area: the client starts lower.
    fit.y = display.y + std::max(0, (display.height - height) / 2) + (kFrameHeight - kFrameWidth / 2);
    return fit;
}

}  // namespace handheld
