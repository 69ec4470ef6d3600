#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/fs/devicelock.h"
#include "platform/fs/file.h"
#include "tests/platform/fs_test_support.h"
#include "tests/support/temp_device.h"

using namespace fs_test;

namespace {

// Whether some open file of run/fs.lock other than ours holds the device lock.
bool LockFileHeld(const std::filesystem::path& runDir) {
    int fd = ::open((runDir / "fs.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Whether process pid waits for an flock, as /proc/locks shows its waiters
// ("-> FLOCK ... pid ...").
bool WaitsForAnFlock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    const std::string id = " " + std::to_string(pid) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find("FLOCK") != std::string::npos &&
            line.find(id) != std::string::npos)
            return true;
    return false;
}

void Touch(const char16_t* path) {
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

}  // namespace

TEST(DeviceLock, IsHeldOnTheCurrentDevicesLockFileAndOnlyWhileTaken) {
    testing_support::TempDevice first;
    Touch(u"\\Temp\\a.txt");
    auto firstRun = first.device().RunDir();
    {
        platform::DeviceFsLock lock;
        EXPECT_TRUE(LockFileHeld(firstRun));
        {
            platform::DeviceFsLock nested;  // the same thread again: nothing more to take
        }
        EXPECT_TRUE(LockFileHeld(firstRun)) << "a nested lock gave the device lock up";
    }
    EXPECT_FALSE(LockFileHeld(firstRun));

    // Another device: its own lock file, not the one kept open for the first.
    testing_support::TempDevice second;
    Touch(u"\\Temp\\b.txt");
    {
        platform::DeviceFsLock lock;
        EXPECT_TRUE(LockFileHeld(second.device().RunDir()));
        EXPECT_FALSE(LockFileHeld(firstRun));
    }
}

TEST(DeviceLock, ALockFileRemovedWhileKeptOpenIsOpenedAgain) {
    testing_support::TempDevice device;
    Touch(u"\\Temp\\a.txt");
    auto run = device.device().RunDir();
    std::filesystem::remove(run / "fs.lock");
    {
        // Other processes now lock the new file: so must we.
        platform::DeviceFsLock lock;
        EXPECT_TRUE(LockFileHeld(run));
    }
    EXPECT_FALSE(LockFileHeld(run));
    std::filesystem::remove(run / "fs.lock");
    // A file call recreates the lock file when it finds it gone.
    Touch(u"\\Temp\\b.txt");
    EXPECT_TRUE(std::filesystem::exists(run / "fs.lock"));
}

TEST(DeviceLock, AForkedChildWaitsForItsParentsLock) {
    testing_support::TempDevice device;
    Touch(u"\\Temp\\before-fork.txt");  // the parent's lock file is open now
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        char c = 0;
        if (read(ready[0], &c, 1) != 1) _exit(2);
        // The parent holds the lock and creates the file before it lets go:
        // a child sharing its parent's lock would come first.
        HANDLE h = CreateFileW(u"\\Temp\\order.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        bool waited = h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS;
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        _exit(waited ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    {
        platform::DeviceFsLock lock;
        ASSERT_EQ(write(ready[1], "x", 1), 1);
        // Until the child waits for the lock, or ends because it did not
        // (bounded, should /proc/locks ever not show it).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!WaitsForAnFlock(pid) && std::chrono::steady_clock::now() < giveUp) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            sched_yield();
        }
        WriteHostFile(FsRoot() / "Temp" / "order.txt", "parent");
    }
    if (!ended) {
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
    }
    close(ready[0]);
    close(ready[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's file call did not wait for the parent's lock";
    EXPECT_EQ(ReadHostFile(FsRoot() / "Temp" / "order.txt"), "parent");
    // And the parent's lock is its own again after the child's calls.
    {
        platform::DeviceFsLock lock;
        EXPECT_TRUE(LockFileHeld(device.device().RunDir()));
    }
}
