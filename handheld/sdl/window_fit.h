// Where the handheld's window goes on the computer's display: the largest
// whole enlargement that fits the display's usable area with the window's
// frame (or the one asked for, when it fits), placed on the display, its top
// never above the usable area. Free of SDL, so it can be tested.
#pragma once

#include <string>

namespace handheld {

struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;  // usable area; width 0: unknown
};

struct WindowFit {
    int zoom = 1;
    int x = 0, y = 0;  // the window's top left on the display
    std::string note;  // for stderr: why the zoom is not what was asked, or that it is cut off
};

// requestedZoom 0: the largest that fits.
WindowFit FitWindow(int screenWidth, int screenHeight, const DisplayArea& display, int requestedZoom);

}  // namespace handheld
