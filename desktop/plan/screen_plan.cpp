/*
 * Works out a device size, a whole scale and a position from the desktop's size and a wanted
 * width. Requests that cannot be met are refused first, and *plan is written on success alone.
 */
#include "desktop/plan/screen_plan.h"

#include <algorithm>

namespace desktop {

bool PlanScreen(int width, int height, int wantedWidth, ScreenPlan* plan, std::string* error) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width < kSmallestWidth || height < kSmallestHeight) {
        if (error)
            *error = "the screen (" + size + " pixels) is too small for the keyboard, which needs at least " +
                     std::to_string(kSmallestWidth) + " x " + std::to_string(kSmallestHeight);
        return false;
    }
    if (wantedWidth < 0 || wantedWidth > width) {
        if (error)
            *error = "a keyboard " + std::to_string(wantedWidth) + " pixels wide does not fit the screen (" + size +
                     " pixels)";
        return false;
    }
    if (wantedWidth > 0 && wantedWidth < kSmallestWidth) {
        if (error) *error = "the keyboard is at least " + std::to_string(kSmallestWidth) + " pixels wide";
        return false;
    }
    // On a screen 300 wide, half would be 150, so 240 is used.
    const int wanted = wantedWidth > 0 ? wantedWidth : std::max(kSmallestWidth, width / 2);
    // The large skins from twice their width on, the small ones below.
    const int deviceWidth = wanted >= 960 ? 480 : 240;
    // Rounds down, so the keyboard may come out narrower than asked: 700 gives 240 at scale 2,
    // which is 480 pixels. A 1920 x 1080 screen without a wish gives 480 x 540 at scale 2, with
    // its origin at (480, 0).
    const int scale = std::max(1, wanted / deviceWidth);
    ScreenPlan result;
    result.deviceWidth = deviceWidth;
    result.scale = scale;
    result.deviceHeight = height / scale;
    // A large scale uses up the height: width 1920 on a screen 700 high means scale 4 and 175
    // rows.
    if (result.deviceHeight < kSmallestHeight) {
        if (error) *error = "the screen (" + size + " pixels) is too low for a keyboard of that width";
        return false;
    }
    result.originX = (width - deviceWidth * scale) / 2;
    // Rows lost in the division stay free at the top, so the bottom edges meet.
    result.originY = height - result.deviceHeight * scale;
    *plan = result;
    return true;
}

}  // namespace desktop
