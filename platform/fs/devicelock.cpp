#include "platform/fs/devicelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/device/device.h"

namespace platform {

namespace {
thread_local int heldDepth = 0;
}

DeviceFsLock::DeviceFsLock() {
    if (heldDepth++ > 0) return;
    auto dir = Device::Current().RunDir();
    auto path = dir / "fs.lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    }
    // Without the lock file the calls still work, only unordered between processes.
    if (fd_ >= 0)
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
}

DeviceFsLock::~DeviceFsLock() {
    --heldDepth;
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
