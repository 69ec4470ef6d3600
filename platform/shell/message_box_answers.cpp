// The device's queue of message-box answers: run/message-box-answers, one
// button id a line, taken from the top under an flock of the file, so the
// handheld and the programs of the device share it.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/shell/message_box.h"

namespace platform {

namespace {

class QueueLock {
public:
    explicit QueueLock(const std::filesystem::path& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~QueueLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Held() const { return fd_ >= 0; }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

private:
    int fd_ = -1;
};

std::filesystem::path QueuePath() { return Device::Current().RunDir() / "message-box-answers"; }

}  // namespace

bool QueueMessageBoxAnswer(int button) {
    const auto path = QueuePath();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    QueueLock lock(path.string() + ".lock");
    if (!lock.Held()) return false;
    std::ofstream out(path, std::ios::app);
    out << button << '\n';
    return static_cast<bool>(out.flush());
}

bool TakeMessageBoxAnswer(int* button) {
    const auto path = QueuePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    QueueLock lock(path.string() + ".lock");
    if (!lock.Held()) return false;
    std::vector<int> answers;
    {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            try {
                answers.push_back(std::stoi(line));
            } catch (const std::exception&) {
                // A line that is no number answers nothing.
            }
        }
    }
    if (answers.empty()) return false;
    if (button) *button = answers.front();
    std::ofstream out(path, std::ios::trunc);
    for (std::size_t i = 1; i < answers.size(); ++i) out << answers[i] << '\n';
    return true;
}

}  // namespace platform
