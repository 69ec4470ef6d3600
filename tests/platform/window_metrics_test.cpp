/*
 * Checks that system metrics and default window placement come from the device's current profile.
 * The fixture opens a 480x640 device, and the tests compare what the window API reports with that
 * profile, before and after swapping its sides.
 */
#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {

class WindowMetrics : public WindowTest {
protected:
    WindowMetrics() : WindowTest("480x640") {}
};

TEST_F(WindowMetrics, ComeFromTheDeviceProfile) {
    struct Case {
        int index, value;
    } cases[] = {
        {SM_CXSCREEN, 480}, {SM_CYSCREEN, 640}, {SM_CXSMICON, 32}, {SM_CYSMICON, 32}, {SM_CXICON, 64},
        {SM_CYICON, 64},    {SM_CXBORDER, 2},   {SM_CYBORDER, 2},  {SM_CXEDGE, 4},    {SM_CYCAPTION, 52},
        {SM_CYMENU, 52},    {SM_CXVSCROLL, 26}, {SM_CXDLGFRAME, 4}, {12345, 0},
    };
    // The last case, 12345, pins down that an index without a metric gives 0.
    for (const auto& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
}

TEST_F(WindowMetrics, FollowAProfileChangeAtOnce) {
    auto p = device_.device().profile();
    std::swap(p.screenWidth, p.screenHeight);
    device_.device().SetProfile(p);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(platform::ComposeScreen().width, 640);
}

TEST_F(WindowMetrics, DefaultTopLevelWindowsFillTheScreenBelowTheTaskBar) {
    HWND w = CreateWindowExW(0, u"Recorder", u"", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             nullptr, nullptr, nullptr, nullptr);
    RECT r;
    GetWindowRect(w, &r);
    // The window starts at 52 and ends at the screen's bottom edge, so it is 640 - 52 = 588 high.
    RECT expected{0, 52, 480, 640};
    EXPECT_TRUE(EqualRect(&r, &expected));
}

}  // namespace
