#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/event_internal.h"
#include "tests/support/temp_device.h"

extern char** environ;

namespace {

// Runs the helper process on the current device and returns its exit code.
int RunChild(std::vector<std::string> args) {
    std::string program = std::string(ZKBD_TEST_BIN_DIR) + "/kernel_event_child";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits (in real time) until the event has the number of waiters.
bool WaitForWaiters(HANDLE event, std::size_t count) {
    for (int i = 0; i < 2000; ++i) {
        if (platform::EventWaiterCount(event) == count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

class Events : public ::testing::TestWithParam<const WCHAR*> {
protected:
    HANDLE Create(BOOL manual, BOOL initial) { return CreateEventW(nullptr, manual, initial, GetParam()); }
    testing_support::TempDevice device_;
};

}  // namespace

TEST_P(Events, AutoResetIsConsumedByAWaitAndManualResetStays) {
    HANDLE automatic = Create(FALSE, TRUE);
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(EventModify(automatic, EVENT_SET));
    EXPECT_EQ(WaitForSingleObject(automatic, 10), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(automatic);

    HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, GetParam() ? u"ManualTwin" : nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_FALSE(EventModify(manual, 7));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(manual);
}

TEST_P(Events, FiniteWaitsMoveTheVirtualClockByTheirTimeout) {
    HANDLE event = Create(FALSE, FALSE);
    for (DWORD timeout : {1u, 40u, 250u, 5000u}) {
        DWORD before = GetTickCount();
        EXPECT_EQ(WaitForSingleObject(event, timeout), static_cast<DWORD>(WAIT_TIMEOUT));
        EXPECT_EQ(GetTickCount() - before, timeout);
    }
    // Set by another thread while the wait watches it: the wait ends early.
    std::thread setter([&] {
        if (WaitForWaiters(event, 1)) SetEvent(event);
    });
    DWORD before = GetTickCount();
    EXPECT_EQ(WaitForSingleObject(event, 60000), WAIT_OBJECT_0);
    EXPECT_LT(GetTickCount() - before, 60000u);
    setter.join();
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(event);
}

TEST_P(Events, PulseReleasesAllWaitersOfAManualEventAndOneOfAnAutoEvent) {
    for (BOOL manual : {TRUE, FALSE}) {
        HANDLE event = Create(manual, FALSE);
        EXPECT_TRUE(PulseEvent(event));  // nobody waits: nothing happens
        EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));

        std::atomic<int> released{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < 2; ++i)
            waiters.emplace_back([&] {
                if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0) ++released;
            });
        ASSERT_TRUE(WaitForWaiters(event, 2));
        EXPECT_TRUE(PulseEvent(event));
        if (manual) {
            ASSERT_TRUE(WaitForWaiters(event, 0));
            for (auto& w : waiters) w.join();
            EXPECT_EQ(released, 2);
        } else {
            ASSERT_TRUE(WaitForWaiters(event, 1));
            for (int i = 0; i < 2000 && released == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(released, 1) << "one waiter per pulse";
            EXPECT_EQ(platform::EventWaiterCount(event), 1u);
            EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
            EXPECT_TRUE(PulseEvent(event));
            for (auto& w : waiters) w.join();
            EXPECT_EQ(released, 2);
        }
        EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "a pulse leaves the event clear";
        CloseHandle(event);
    }
}

INSTANTIATE_TEST_SUITE_P(UnnamedAndNamed, Events, ::testing::Values(nullptr, u"ZantroTestEvent"),
                         [](const auto& test) { return std::string(test.param ? "Named" : "Unnamed"); });

TEST(NamedEvents, ASecondCreateOpensTheSameEventAndIgnoresItsArguments) {
    testing_support::TempDevice device;
    HANDLE first = CreateEventW(nullptr, FALSE, FALSE, u"ZantroKbdRefreshEvent");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateEventW(nullptr, TRUE, TRUE, u"ZantroKbdRefreshEvent");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(SetEvent(second));
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "still auto-reset";
    // Names are case-sensitive.
    HANDLE other = CreateEventW(nullptr, FALSE, FALSE, u"zantrokbdrefreshevent");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(other);
    // The event lives while one handle is open.
    CloseHandle(first);
    EXPECT_TRUE(SetEvent(second));
    CloseHandle(second);
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"ZantroKbdRefreshEvent"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(NamedEvents, AnEventSetByOneProcessIsSeenAndConsumedByAnother) {
    testing_support::TempDevice device;
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"ZantroKbdRefreshEvent");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(RunChild({"exists", "ZantroKbdRefreshEvent"}), 0);
    EXPECT_EQ(RunChild({"set", "ZantroKbdRefreshEvent"}), 0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // And the other way round: this process sets, the child's wait takes it.
    EXPECT_EQ(RunChild({"wait", "ZantroKbdRefreshEvent", "0"}), 1);
    SetEvent(event);
    EXPECT_EQ(RunChild({"wait", "ZantroKbdRefreshEvent", "0"}), 0);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(event);
    EXPECT_EQ(RunChild({"exists", "ZantroKbdRefreshEvent"}), 1);
}

TEST(NamedEvents, APulseReleasesAWaiterInAnotherProcess) {
    testing_support::TempDevice device;
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"Pulsed");
    std::atomic<int> child{-1};
    std::thread runner([&] { child = RunChild({"wait", "Pulsed", "infinite"}); });
    ASSERT_TRUE(WaitForWaiters(event, 1));
    EXPECT_TRUE(PulseEvent(event));
    runner.join();
    EXPECT_EQ(child, 0);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(event);
}

TEST(NamedEvents, TheLastCloseEndsTheEventAndADeadHolderDoesNotKeepIt) {
    testing_support::TempDevice device;
    HANDLE event = CreateEventW(nullptr, TRUE, TRUE, u"Fresh");
    CloseHandle(event);
    event = CreateEventW(nullptr, FALSE, FALSE, u"Fresh");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "started afresh, clear";
    CloseHandle(event);

    // The child creates the event signalled and dies holding it.
    ASSERT_EQ(RunChild({"hold", "Abandoned"}), 0);
    const auto stateFile = device.device().RunDir() / "events/Abandoned.event";
    EXPECT_TRUE(std::filesystem::exists(stateFile)) << "the dead holder left its files";
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Abandoned"), nullptr);
    event = CreateEventW(nullptr, FALSE, FALSE, u"Abandoned");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(event);
    EXPECT_FALSE(std::filesystem::exists(stateFile));
}

TEST(NamedEvents, AForkedChildClosingItsCopyOfAHandleLeavesTheParentsHold) {
    testing_support::TempDevice device;
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, u"Forked");
    pid_t pid = fork();
    if (pid == 0) {
        CloseHandle(event);  // the child's copy
        HANDLE own = CreateEventW(nullptr, TRUE, FALSE, u"Forked");
        bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
        SetEvent(own);
        CloseHandle(own);
        _exit(existed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    HANDLE again = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Forked");
    ASSERT_NE(again, nullptr) << "the parent still holds the event";
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(again);
    CloseHandle(event);
}

TEST(Waits, OnTheRealClockAWaitLastsItsTimeoutOrEndsWhenSet) {
    testing_support::TempDevice device({}, false);
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"RealClock");
    DWORD before = GetTickCount();
    EXPECT_EQ(WaitForSingleObject(event, 30), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_GE(GetTickCount() - before, 30u);
    std::thread setter([&] {
        if (WaitForWaiters(event, 1)) SetEvent(event);
    });
    EXPECT_EQ(WaitForSingleObject(event, 600000), WAIT_OBJECT_0);
    setter.join();
    CloseHandle(event);
}

TEST(Waits, HandlesThatCannotBeWaitedOnFail) {
    testing_support::TempDevice device;
    EXPECT_EQ(WaitForSingleObject(HandleFromValue<HANDLE>(0x7FFF0000), 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(HandleFromValue<HANDLE>(0x7FFF0000)));
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    CloseHandle(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
}
