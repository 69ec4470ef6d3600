// How the device's screen lies on the desktop's: the device is as wide as a
// skin (240 or 480 pixels) and as high as the desktop allows, shown at a
// whole scale, centred along the bottom, so the keyboard is sharp.
#pragma once

#include <string>

namespace desktop {

struct ScreenPlan {
    int deviceWidth = 0;
    int deviceHeight = 0;
    int scale = 1;
    // Where the device's (0, 0) lies on the desktop.
    int originX = 0;
    int originY = 0;
};

// The smallest desktop the keyboard fits on.
inline constexpr int kSmallestWidth = 240;
inline constexpr int kSmallestHeight = 200;

// The plan for a desktop screen of width x height; wantedWidth is the
// keyboard's width the user asked for in desktop pixels (0: half the
// screen's width). False with a message the user understands when the
// screen is too small for the keyboard, or the width asked for cannot be
// had.
bool PlanScreen(int width, int height, int wantedWidth, ScreenPlan* plan, std::string* error);

}  // namespace desktop
