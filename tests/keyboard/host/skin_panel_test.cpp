// The keyboard with the skins of the build installed: its panel takes the
// size of the skin's image.
#include <gtest/gtest.h>

#include "keyboard/state/keyboard_window.h"
#include "keyboard_device.h"
#include "platform/sip/sip_manager.h"

using keyboard_testing::Count;
using keyboard_testing::kKeyboardClass;
using keyboard_testing::KeyboardDevice;

namespace {

#ifdef ZKBD_BUILT_DATA_DIR

// Each parameter is a screen profile handed to KeyboardDevice, so the same geometry checks run at
// both sizes listed at the end.
class SkinPanel : public ::testing::TestWithParam<const char*> {};

TEST_P(SkinPanel, IsCentredAboveTheTaskBarAtTheSkinSize) {
    keyboard_testing::InstallWhat what;
    what.data = true;
    KeyboardDevice device(GetParam(), what);
    platform::SipManager manager;
    ASSERT_EQ(manager.Load(kKeyboardClass), S_OK);
    EXPECT_EQ(Count(device.Trace(), "SetMode succeeded"), 1);
    EXPECT_EQ(Count(device.Trace(), "SetMode failed"), 0);
    HWND window = GetWindow(manager.Window(), GW_CHILD);
    auto* kw = reinterpret_cast<KeyboardWindow*>(GetWindowLongW(window, GWL_USERDATA));
    ASSERT_NE(kw, nullptr);
    ASSERT_NE(kw->view.modeImageInfo, nullptr);
    // The image holds its panels side by side: the plain one, then a map and a pressed state if
    // the skin has them. With both, a 720-pixel image at scale 1 gives 720 / 3 = 240. Height is
    // not divided.
    const int panels = 1 + (kw->layout.skin.hasMap ? 1 : 0) + (kw->layout.skin.hasPressedState ? 1 : 0);
    const int width = kw->layout.scale * (kw->view.modeImageInfo->bmWidth / panels);
    const int height = kw->layout.scale * kw->view.modeImageInfo->bmHeight;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int bottom = GetSystemMetrics(SM_CYSCREEN) - device.TaskBarHeight();
    const RECT& r = manager.ImInfo().rcSipRect;
    // Right is checked against left plus width, so an odd remainder in the halving falls on the
    // right margin and does not upset the check.
    EXPECT_EQ(r.left, (screenWidth - width) / 2);
    EXPECT_EQ(r.right, r.left + width);
    EXPECT_EQ(r.bottom, bottom);
    EXPECT_EQ(r.top, bottom - height);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_GE(client.right, width - 2 * GetSystemMetrics(SM_CXBORDER));  // the window's border takes its share
    // The keys of the map panel have their rectangles.
    int keys = 0;
    // A key counts as placed when its right edge is above zero, the same test KeyWith in
    // typing_device.h uses.
    for (const auto& key : kw->layout.keyMap.keys) keys += key.rect.right > 0;
    EXPECT_GT(keys, 20);
}

INSTANTIATE_TEST_SUITE_P(Screens, SkinPanel, ::testing::Values("240x320", "480x640"));

#endif

}  // namespace
