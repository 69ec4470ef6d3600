// An open file of the device: a host descriptor with the access it was
// opened for. Closing the handle closes the descriptor, which also gives up
// its share of the file (see sharing.h).
#pragma once

#include <unistd.h>

#include "platform/base/handles.h"

namespace platform {

class FileObject : public KernelObject {
public:
    FileObject(int fd, DWORD access) : fd_(fd), access_(access) {}
    ~FileObject() override {
        if (fd_ >= 0) ::close(fd_);
    }
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    int fd() const { return fd_; }
    DWORD access() const { return access_; }

private:
    int fd_;
    DWORD access_;
};

}  // namespace platform
