// The handheld's window on the computer's display: a whole enlargement that
// fits, placed on the display, and a note when it cannot fit.
#include <gtest/gtest.h>

#include "handheld/sdl/window_fit.h"

namespace {

using handheld::DisplayArea;
using handheld::FitWindow;

TEST(WindowFit, TheZoomFitsTheDisplayAndTheWindowLiesOnIt) {
    const DisplayArea laptop{0, 0, 1366, 768}, wide{1920, 0, 1920, 1080};
    struct Case {
        int width, height;
        DisplayArea display;
        int requested;
        int zoom;
        const char* note;  // a part of it, "" for none
    } cases[] = {
        {240, 320, laptop, 0, 2, ""},
        {480, 800, laptop, 0, 1, "the 480 x 800 screen is larger than the display's usable 1366 x 768 even at 1x"},
        {480, 640, laptop, 0, 1, ""},
        {240, 320, laptop, 3, 2, "--zoom 3 makes a 720 x 960 window, larger than the display's usable 1366 x 768; "
                                 "enlarging 2x instead"},
        {240, 320, laptop, 1, 1, ""},
        {240, 320, wide, 0, 3, ""},
        {240, 320, DisplayArea{}, 3, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " zoom " + std::to_string(c.requested));
        const auto fit = FitWindow(c.width, c.height, c.display, c.requested);
        EXPECT_EQ(fit.zoom, c.zoom);
        if (*c.note) {
            EXPECT_NE(fit.note.find(c.note), std::string::npos) << fit.note;
        } else {
            EXPECT_EQ(fit.note, "");
        }
        if (c.display.width == 0) continue;
        // On the display: never left of it or above it, and inside it when it fits.
        EXPECT_GE(fit.x, c.display.x);
        EXPECT_GT(fit.y, c.display.y);
        if (fit.note.find("cut off") == std::string::npos) {
            EXPECT_LE(fit.x + c.width * fit.zoom, c.display.x + c.display.width);
            EXPECT_LE(fit.y + c.height * fit.zoom, c.display.y + c.display.height);
        }
    }
}

}  // namespace
