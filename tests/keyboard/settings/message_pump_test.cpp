// PumpMessages lets waiting messages run, but never more than three deep.
#include <gtest/gtest.h>

#include "keyboard/state/message_pump.h"
#include "keyboard_fixture.h"

namespace {

constexpr UINT kNested = WM_USER + 1;
int depth = 0;
int deepest = 0;
int handled = 0;

LRESULT NestingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kNested) return DefWindowProcW(window, message, wParam, lParam);
    ++depth;
    ++handled;
    deepest = depth > deepest ? depth : deepest;
    // Each message asks for one more, five in all.
    if (handled < 5) PostMessageW(window, kNested, 0, 0);
    PumpMessages();
    --depth;
    return 0;
}

TEST(PumpMessages, RunsWaitingMessagesAtMostThreeDeep) {
    keyboard_testing::KeyboardFixture device;
    WNDCLASSW wc{};
    wc.lpfnWndProc = NestingProc;
    wc.lpszClassName = u"Nesting";
    ASSERT_TRUE(RegisterClassW(&wc));
    HWND window = CreateWindowExW(0, u"Nesting", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    PostMessageW(window, kNested, 0, 0);
    PumpMessages();
    EXPECT_EQ(deepest, 3);
    EXPECT_EQ(depth, 0);
    // The calls that returned at once left nothing behind.
    EXPECT_EQ(handled, 5);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, window, kNested, kNested, PM_REMOVE));
}

TEST(PumpMessages, LeavesTheQuitForTheProgramsLoop) {
    keyboard_testing::KeyboardFixture device;
    PostQuitMessage(3);
    PumpMessages();
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
