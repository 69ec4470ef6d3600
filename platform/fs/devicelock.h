// The lock that makes a file call one step for every process of the device:
// looking a name up and creating, replacing, moving or deleting it, and
// checking and taking a file's sharing, happen while it is held. It is an
// flock() on run/fs.lock, so it also orders the threads of one process and is
// released when a process dies. Taking it again on a thread that holds it
// does nothing.
#pragma once

namespace platform {

class DeviceFsLock {
public:
    DeviceFsLock();
    ~DeviceFsLock();
    DeviceFsLock(const DeviceFsLock&) = delete;
    DeviceFsLock& operator=(const DeviceFsLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace platform
