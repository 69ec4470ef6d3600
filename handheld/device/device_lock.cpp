#include "handheld/device/device_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace handheld {
namespace {

// The process id the holder wrote, or empty when there is none to read.
std::string HolderOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string pid;
    in >> pid;
    for (char c : pid)
        if (c < '0' || c > '9') return {};
    return pid;
}

// The desktop keyboard runs on devices too; anything else is a handheld.
std::string HolderName(const std::string& pid) {
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    return name == "zkbd-desktop" ? "the desktop keyboard (zkbd-desktop)" : "the handheld";
}

}  // namespace

DeviceLock::DeviceLock(DeviceLock&& other) noexcept : fd_(other.fd_), file_(std::move(other.file_)) { other.fd_ = -1; }

DeviceLock::~DeviceLock() {
    // Closing the file lets go of the lock; the file stays for the next one.
    if (fd_ >= 0) close(fd_);
}

std::filesystem::path DeviceLockFile(const std::filesystem::path& folder) { return folder / "run" / "handheld.lock"; }

std::optional<DeviceLock> LockDevice(const std::filesystem::path& folder, std::string* error) {
    const auto file = DeviceLockFile(folder);
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = "cannot use " + folder.string() + " as a device: " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        close(fd);
        if (why == EWOULDBLOCK) {
            const std::string pid = HolderOf(file);
            *error = "the device " + folder.string() + " is in use by " +
                     (pid.empty() ? std::string("another handheld") : HolderName(pid) + " with process id " + pid) +
                     "; quit it first, or give another folder with --device";
        } else {
            *error = "cannot lock the device " + folder.string() + " (" + file.string() + "): " + std::strerror(why);
        }
        return std::nullopt;
    }
    // The holder's id for whoever is refused next.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        *error = "cannot write " + file.string() + ": " + std::strerror(errno);
        close(fd);
        return std::nullopt;
    }
    return DeviceLock(fd, file);
}

}  // namespace handheld
