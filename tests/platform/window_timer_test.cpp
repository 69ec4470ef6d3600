/*
 * Checks how window timers, the message queue and the device's clock work together. Most tests run
 * on the virtual clock, which jumps to the next due timer when a wait finds nothing else to do, so
 * elapsed times are compared exactly; the last fixture sleeps on the real clock instead. Messages
 * are fetched by hand or through PumpUntil, and what reaches a window is counted in the log that
 * RecordingProc fills. Timers must also end with their window, even when another thread's end
 * takes it away.
 */
#include <future>
#include <thread>

#include "platform/device/clock.h"
#include "tests/platform/window_test_support.h"

using namespace window_test;

namespace {

class WindowTimers : public WindowTest {};

TEST_F(WindowTimers, GetMessageJumpsTheVirtualClockToEachTickExactly) {
    ASSERT_TRUE(platform::IsVirtualClock());
    HWND w = Make(0, {0, 0, 5, 5});
    DWORD start = GetTickCount();
    ASSERT_EQ(SetTimer(w, 2, 100, nullptr), 2u);
    MSG m;
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
        EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
        EXPECT_EQ(m.hwnd, w);
        EXPECT_EQ(m.wParam, 2u);
        // The ticks come at 100, 200 and 300 ms after the start, with no drift from the
        // dispatching in between.
        EXPECT_EQ(GetTickCount() - start, 100u * i);
        DispatchMessageW(&m);
    }
    EXPECT_EQ(Count(w, WM_TIMER), 3);
    ASSERT_TRUE(KillTimer(w, 2));
    // The first call removed the timer, so there is nothing left to kill.
    EXPECT_FALSE(KillTimer(w, 2));
    PostMessageW(w, WM_USER, 0, 0);  // something for GetMessage once the timer is gone
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(GetTickCount() - start, 300u);
}

TEST_F(WindowTimers, PostedMessagesComeBeforeDueTimersAndSetTimerAgainRestartsIt) {
    HWND w = Make(0, {0, 0, 5, 5});
    DWORD start = GetTickCount();
    SetTimer(w, 1, 100, nullptr);
    Sleep(150);
    PostMessageW(w, WM_USER, 0, 0);
    MSG m;
    GetMessageW(&m, nullptr, 0, 0);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    GetMessageW(&m, nullptr, 0, 0);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(GetTickCount() - start, 150u);  // late timers fire at once, without moving the clock
    // The same window and id replace the running timer, and the new period counts from now: 150 +
    // 650 = 800.
    SetTimer(w, 1, 650, nullptr);
    GetMessageW(&m, nullptr, 0, 0);
    EXPECT_EQ(GetTickCount() - start, 800u);
}

TEST_F(WindowTimers, PumpUntilRunsEveryTimerUpToTheTickAndTimerProcsRun) {
    // Static because a lambda must capture nothing to serve as a timer procedure; cleared in case
    // the test runs more than once in a process.
    static std::vector<DWORD> ticks;
    ticks.clear();
    HWND w = Make(0, {0, 0, 5, 5});
    DWORD start = GetTickCount();
    SetTimer(w, 3, 100, [](HWND, UINT, UINT_PTR id, DWORD tick) {
        EXPECT_EQ(id, 3u);
        ticks.push_back(tick);
    });
    // With no window the id passed in is not used: the call returns a fresh one, which KillTimer
    // needs later.
    UINT_PTR threadTimer = SetTimer(nullptr, 0, 250, nullptr);
    EXPECT_NE(threadTimer, 0u);
    ASSERT_TRUE(platform::PumpUntil(platform::Now64() + 650));
    // Ticks fall at 100 to 600 within the 650 ms; the seventh would come at 700. The thread
    // timer's own ticks must not disturb them.
    ASSERT_EQ(ticks.size(), 6u);
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - start, 100u * (i + 1));
    EXPECT_EQ(Count(w, WM_TIMER), 0);  // the procedure takes the place of the window
    EXPECT_EQ(GetTickCount() - start, 650u);
    EXPECT_TRUE(KillTimer(nullptr, threadTimer));
}

TEST_F(WindowTimers, WaitMessageMovesTheClockToTheTimerAndLeavesItWaiting) {
    HWND w = Make(0, {0, 0, 5, 5});
    DWORD start = GetTickCount();
    SetTimer(w, 1, 50, nullptr);
    ASSERT_TRUE(WaitMessage());
    EXPECT_EQ(GetTickCount() - start, 50u);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    // The clock still stands at 50 and the next tick is due at 100, so peeking finds nothing more.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTimers, DestroyingTheWindowStopsItsTimers) {
    HWND w = Make(0, {0, 0, 5, 5});
    SetTimer(w, 1, 100, nullptr);
    DestroyWindow(w);
    EXPECT_TRUE(platform::PumpUntil(platform::Now64() + 1000));
    EXPECT_EQ(Count(w, WM_TIMER), 0);
}

// When a thread ends, its windows go without messages, and with them the
// children that other threads made in them; the timers this thread keeps
// for such a child must go too.
TEST_F(WindowTimers, TimersOfAChildGoWhenTheThreadOfItsParentEnds) {
    static int ticks;
    ticks = 0;
    // One promise hands over the parent's handle, the other keeps its thread alive until the child
    // and both timers exist.
    std::promise<HWND> made;
    std::promise<void> done;
    std::thread other([&] {
        HWND p = Make(0, {0, 0, 20, 20});
        made.set_value(p);
        done.get_future().wait();
    });
    HWND top = made.get_future().get();
    // Without WS_EX_NOPARENTNOTIFY, creation would send WM_PARENTNOTIFY to the parent's thread,
    // which is blocked on the promise, and both threads would wait for each other.
    HWND child = Make(WS_CHILD, {0, 0, 5, 5}, top, WS_EX_NOPARENTNOTIFY);  // its thread is not pumping
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(SetTimer(child, 1, 50, nullptr), 1u);
    ASSERT_EQ(SetTimer(child, 2, 50, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; }), 2u);
    done.set_value();
    other.join();
    EXPECT_FALSE(IsWindow(child));

    // Both timers would be due after 50 ms, so a leftover one must show up now: the first as a
    // message, the second through its procedure's count.
    platform::AdvanceClockTo(platform::Now64() + 200);
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE)) << "a timer of a window that is gone";
    EXPECT_TRUE(platform::PumpUntil(platform::Now64() + 200));
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(Count(child, WM_TIMER), 0);
}

}  // namespace

namespace {

class WindowRealClock : public WindowTest {
protected:
    WindowRealClock() : WindowTest("", false) {}
};

TEST_F(WindowRealClock, GetMessageSleepsUntilTheTimerIsDue) {
    ASSERT_FALSE(platform::IsVirtualClock());
    HWND w = Make(0, {0, 0, 5, 5});
    DWORD start = GetTickCount();
    SetTimer(w, 1, 15, nullptr);
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    // A real sleep may run over, so there is a lower bound but no exact time.
    EXPECT_GE(GetTickCount() - start, 15u);
}

}  // namespace
