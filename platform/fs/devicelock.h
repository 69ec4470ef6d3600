// The lock that makes a file call one step for every process of the device:
// looking a name up and creating, replacing, moving or deleting it, and
// checking and taking a file's sharing, happen while it is held. It is an
// flock() on run/fs.lock, so it is released when a process dies, taken
// under a mutex that orders the threads of one process. Each process opens
// run/fs.lock once and keeps it (a forked child and a new device get a
// descriptor of their own). Taking it again on a thread that holds it does
// nothing.
#pragma once

namespace platform {

class DeviceFsLock {
public:
    DeviceFsLock();
    ~DeviceFsLock();
    DeviceFsLock(const DeviceFsLock&) = delete;
    DeviceFsLock& operator=(const DeviceFsLock&) = delete;

private:
    // The descriptor's generation when it was locked: a child forked inside
    // a file call must not unlock its parent's lock file.
    unsigned generation_ = 0;
};

}  // namespace platform
