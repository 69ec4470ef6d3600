#include "platform/fs/devicelock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>

#include "platform/device/device.h"

namespace platform {

namespace {

// run/fs.lock of the device, open once in this process. The threads share
// the descriptor, and a flock belongs to the open file, so the mutex orders
// the threads and the flock the processes.
struct ProcessLock {
    std::mutex mutex;
    int fd = -1;
    const Device* device = nullptr;  // whose run/fs.lock fd is
    unsigned generation = 0;         // moves on whenever fd is given up
};

thread_local int heldDepth = 0;
thread_local bool lockedForFork = false;

ProcessLock& Shared();

// A child has only the thread that forked: the mutex must not be left held
// by another, and the lock file it inherits is its parent's open file,
// whose lock it would share.
void BeforeFork() {
    if (heldDepth > 0) return;
    Shared().mutex.lock();
    lockedForFork = true;
}

void AfterForkInParent() {
    if (!lockedForFork) return;
    lockedForFork = false;
    Shared().mutex.unlock();
}

void AfterForkInChild() {
    auto& s = Shared();
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.device = nullptr;
    ++s.generation;
    AfterForkInParent();
}

ProcessLock& Shared() {
    static ProcessLock* shared = [] {
        auto* s = new ProcessLock;  // outlives every static destructor, as a trace line may
        pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
        return s;
    }();
    return *shared;
}

void GiveUp(ProcessLock& s) {
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.device = nullptr;
    ++s.generation;
}

int OpenLockFile(const Device& device) {
    auto dir = device.RunDir();
    auto path = dir / "fs.lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    }
    return fd;
}

}  // namespace

DeviceFsLock::DeviceFsLock() {
    if (heldDepth++ > 0) return;
    auto& s = Shared();
    s.mutex.lock();
    const Device& device = Device::Current();
    if (s.device != &device) GiveUp(s);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (s.fd < 0) {
            s.fd = OpenLockFile(device);
            s.device = &device;
        }
        // Without the lock file the calls still work, only unordered between processes.
        if (s.fd < 0) break;
        while (flock(s.fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // A lock file removed or replaced while we kept it open orders
        // nobody: the other processes open the new one.
        struct stat st {};
        if (fstat(s.fd, &st) != 0 || st.st_nlink > 0) break;
        GiveUp(s);
    }
    generation_ = s.generation;
}

DeviceFsLock::~DeviceFsLock() {
    if (--heldDepth > 0) return;
    auto& s = Shared();
    if (s.fd >= 0 && s.generation == generation_) flock(s.fd, LOCK_UN);
    s.mutex.unlock();
}

}  // namespace platform
