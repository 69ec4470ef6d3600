// One handheld per device folder: a lock on run/handheld.lock held for the
// handheld's life. The kernel frees it when the process dies, however it
// dies, so a killed handheld never leaves the device locked. The holder's
// process id stands in the file, for the message of the one refused.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace handheld {

class DeviceLock {
public:
    DeviceLock(DeviceLock&& other) noexcept;
    DeviceLock& operator=(DeviceLock&&) = delete;
    DeviceLock(const DeviceLock&) = delete;
    ~DeviceLock();

    const std::filesystem::path& File() const { return file_; }

private:
    DeviceLock(int fd, std::filesystem::path file) : fd_(fd), file_(std::move(file)) {}
    friend std::optional<DeviceLock> LockDevice(const std::filesystem::path&, std::string*);

    int fd_;
    std::filesystem::path file_;
};

// The lock file of a device folder.
std::filesystem::path DeviceLockFile(const std::filesystem::path& folder);

// Takes the device's lock without waiting (the folder's run/ must exist).
// Nothing, with the reason in words, when another process holds it ("...
// is in use by the handheld with process id 1234") or the file cannot be
// made or locked.
std::optional<DeviceLock> LockDevice(const std::filesystem::path& folder, std::string* error);

}  // namespace handheld
