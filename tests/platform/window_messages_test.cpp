/*
 * Checks how messages travel: sent directly, posted to a queue, filtered, translated from keys,
 * broadcast, and passed between threads. Most tests make windows whose procedure records into a
 * shared log, clear that log, and compare it with what the message calls return. The cross-thread
 * tests use real threads, so they synchronise through the queue, an atomic handle or a join before
 * looking at results.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {

class WindowMessages : public WindowTest {};

TEST_F(WindowMessages, SendRunsTheProcedureBeforeItReturnsAndPostWaitsForTheLoop) {
    HWND w = Make(0, {0, 0, 10, 10});
    Log().clear();
    SendMessageW(w, WM_USER + 1, 7, 8);
    ASSERT_EQ(Count(w, WM_USER + 1), 1);
    EXPECT_EQ(Log().back().wParam, 7u);

    // Posting only queues the message. GetMessageW then takes it out without running the
    // procedure, so the count stays 0 until DispatchMessageW.
    ASSERT_TRUE(PostMessageW(w, WM_USER + 2, 0, 0));
    EXPECT_EQ(Count(w, WM_USER + 2), 0);
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_EQ(Count(w, WM_USER + 2), 0);
    DispatchMessageW(&m);
    EXPECT_EQ(Count(w, WM_USER + 2), 1);
}

TEST_F(WindowMessages, PeekHonoursRemovalAndFilters) {
    HWND a = Make(0, {0, 0, 10, 10});
    HWND b = Make(0, {0, 0, 10, 10});
    PostMessageW(a, WM_USER + 1, 0, 0);
    PostMessageW(b, WM_USER + 2, 0, 0);
    PostMessageW(a, WM_APP, 0, 0);
    MSG m;
    // PM_NOREMOVE leaves the message queued, so the same WM_USER + 1 turns up again as the last
    // one removed.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    // The window filter reaches past the older message for a, and the WM_APP filter below does the
    // same by number. Skipped messages keep their place.
    ASSERT_TRUE(PeekMessageW(&m, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, b);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_APP, WM_APP, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_APP));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowMessages, QuitComesAfterPostedMessagesAndEndsTheLoop) {
    HWND w = Make(0, {0, 0, 10, 10});
    // The quit is requested first yet arrives last, because it is only reported once no posted
    // message is left. GetMessageW then returns FALSE and wParam holds the exit code.
    PostQuitMessage(3);
    PostMessageW(w, WM_USER, 0, 0);
    MSG m;
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), TRUE);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(WindowMessages, TranslateTurnsCharacterKeysIntoCharactersBeforeTheKeyUp) {
    HWND w = Make(WS_VISIBLE, {0, 0, 10, 10});
    SetFocus(w);
    // All keys are injected before the loop runs, so shift is already released again when 'A' is
    // translated. The capital shows that the shift state follows the messages, not the latest
    // input. 'B' comes after the release and gives 'b'; the arrow key gives no character.
    for (auto [vk, down] : {std::pair{VK_SHIFT, true}, {'A', true}, {'A', false}, {VK_SHIFT, false}, {'B', true},
                            {VK_LEFT, true}, {'7', true}})
        platform::InjectKey(vk, down);
    Log().clear();
    platform::RunMessagesUntilIdle();
    std::vector<std::pair<UINT, WPARAM>> seen;
    for (const auto& r : Log())
        if (r.message == WM_KEYDOWN || r.message == WM_KEYUP || r.message == WM_CHAR) seen.push_back({r.message, r.wParam});
    std::vector<std::pair<UINT, WPARAM>> expected{
        {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'}, {WM_CHAR, u'A'}, {WM_KEYUP, 'A'}, {WM_KEYUP, VK_SHIFT},
        {WM_KEYDOWN, 'B'},      {WM_CHAR, u'b'},   {WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, '7'}, {WM_CHAR, u'7'}};
    EXPECT_EQ(seen, expected);
}

TEST_F(WindowMessages, SendToAWindowOfAnotherThreadRunsOnThatThread) {
    // Static because the procedure must convert to a plain function pointer, which a capturing
    // lambda cannot.
    static std::thread::id ranOn;
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_USER) {
            ranOn = std::this_thread::get_id();
            return 42;
        }
        return DefWindowProcW(h, m, w, l);
    };
    wc.lpszClassName = u"OtherThread";
    RegisterClassW(&wc);
    std::atomic<HWND> other{nullptr};
    // The window belongs to the thread that creates it, so that thread must run the loop in which
    // the sent WM_USER is handled, and must also destroy the window.
    std::thread owner([&] {
        HWND h = CreateWindowExW(0, u"OtherThread", u"", 0, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
        other = h;
        PostMessageW(h, WM_APP, 0, 0);  // tells the test the window exists
        MSG m;
        while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
        DestroyWindow(h);
    });
    while (!IsWindow(other)) std::this_thread::yield();
    EXPECT_EQ(SendMessageW(other, WM_USER, 0, 0), 42);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    // PostQuitMessage would only end the caller's own loop, so WM_QUIT is posted to the owner's
    // thread. Joining before the IsWindow check makes sure the window has been destroyed.
    EXPECT_TRUE(PostThreadMessageW(GetWindowThreadProcessId(other, nullptr), WM_QUIT, 0, 0));
    owner.join();
    EXPECT_FALSE(IsWindow(other));
    UnregisterClassW(u"OtherThread", nullptr);
}

TEST_F(WindowMessages, BroadcastReachesEveryTopLevelWindow) {
    HWND a = Make(0, {0, 0, 5, 5});
    HWND b = Make(WS_VISIBLE, {0, 0, 5, 5});
    HWND child = Make(WS_CHILD, {0, 0, 2, 2}, b);
    Log().clear();
    // The hidden window a is reached as well; only the child is passed over.
    SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
    EXPECT_EQ(Count(a, WM_SETTINGCHANGE), 1);
    EXPECT_EQ(Count(b, WM_SETTINGCHANGE), 1);
    EXPECT_EQ(Count(child, WM_SETTINGCHANGE), 0);
}

TEST_F(WindowMessages, AnIdleLoopOnTheVirtualClockWaitsForAnotherThreadsPost) {
    HWND w = Make(0, {0, 0, 5, 5});
    DWORD before = GetTickCount();
    std::thread poster([w] {
        // The real sleep gives the main thread time to block in GetMessageW first. It does not
        // move the virtual clock.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostMessageW(w, WM_APP, 1, 2);
    });
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    poster.join();
    EXPECT_EQ(m.message, static_cast<UINT>(WM_APP));
    EXPECT_EQ(GetTickCount(), before);  // no timer, so the clock stays
}

}  // namespace
