// The device's queue of message-box answers, run/message-box-answers: one
// button id a line, appended under an flock of its lock file, where the
// device's message boxes take them from the top.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>

#include "handheld/script/script_runner.h"
#include "platform/device/device.h"

namespace handheld {

bool QueueAnswer(int button) {
    const auto path = platform::Device::Current().RunDir() / "message-box-answers";
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::string lockPath = path.string() + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::flock(fd, LOCK_EX);
    std::ofstream out(path, std::ios::app);
    out << button << '\n';
    const bool ok = static_cast<bool>(out.flush());
    ::close(fd);
    return ok;
}

}  // namespace handheld
