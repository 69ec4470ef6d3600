#include "platform/fs/sharing.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>

#include "platform/fs/file.h"

namespace platform {

namespace {

// Far past any file of the device, and still a valid offset.
constexpr off_t kBase = INT64_MAX - 16;
enum Slot : off_t { kReading = 0, kWriting = 1, kDeniesRead = 2, kDeniesWrite = 3, kDeniesDelete = 4 };

// Whether another open file holds a lock on the slot.
bool Taken(int fd, Slot slot) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kBase + slot;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

bool Take(int fd, Slot slot) {
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kBase + slot;
    fl.l_len = 1;
    int rc;
    while ((rc = fcntl(fd, F_OFD_SETLK, &fl)) != 0 && errno == EINTR) {
    }
    return rc == 0;
}

}  // namespace

bool SharingAllows(int fd, DWORD access, DWORD share) {
    if ((access & GENERIC_READ) && Taken(fd, kDeniesRead)) return false;
    if ((access & GENERIC_WRITE) && Taken(fd, kDeniesWrite)) return false;
    if (!(share & FILE_SHARE_READ) && Taken(fd, kReading)) return false;
    if (!(share & FILE_SHARE_WRITE) && Taken(fd, kWriting)) return false;
    return true;
}

bool TakeSharing(int fd, DWORD access, DWORD share) {
    bool ok = true;
    if (access & GENERIC_READ) ok = Take(fd, kReading) && ok;
    if (access & GENERIC_WRITE) ok = Take(fd, kWriting) && ok;
    if (!(share & FILE_SHARE_READ)) ok = Take(fd, kDeniesRead) && ok;
    if (!(share & FILE_SHARE_WRITE)) ok = Take(fd, kDeniesWrite) && ok;
    if (!(share & FILE_SHARE_DELETE)) ok = Take(fd, kDeniesDelete) && ok;
    return ok;
}

bool DeleteAllowed(int fd) { return !Taken(fd, kDeniesDelete); }

}  // namespace platform
