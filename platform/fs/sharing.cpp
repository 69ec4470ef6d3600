#include "platform/fs/sharing.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>

#include "platform/fs/file.h"

namespace platform {

namespace {

// Far past any file of the device, and still a valid offset.
constexpr off_t kBase = INT64_MAX - 16;

// The slots are in the order that puts what the common opens test and take
// side by side, so that each is one lock call: a writer that lets others
// read (a trace) tests denies-write and writing, and takes denies-delete,
// denies-write and writing; a reader that lets others read tests writing
// and denies-read, and takes reading, denies-delete and denies-write.
enum Slot : int { kReading = 0, kDeniesDelete = 1, kDeniesWrite = 2, kWriting = 3, kDeniesRead = 4, kSlotCount = 5 };
using Slots = unsigned;

constexpr Slots Bit(Slot slot) { return 1u << slot; }

struct flock Range(short type, int first, int count) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kBase + first;
    fl.l_len = count;
    return fl;
}

// Whether another open file holds a lock on any slot of first..first+count-1.
bool RangeTaken(int fd, int first, int count) {
    auto fl = Range(F_WRLCK, first, count);
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

bool TakeRange(int fd, int first, int count) {
    auto fl = Range(F_RDLCK, first, count);
    int rc;
    while ((rc = fcntl(fd, F_OFD_SETLK, &fl)) != 0 && errno == EINTR) {
    }
    return rc == 0;
}

// Calls step(first, count) for each run of neighbouring slots in the set,
// until one answers false.
template <class Step>
bool EachRun(Slots set, Step step) {
    for (int slot = 0; slot < kSlotCount;) {
        if (!(set & (1u << slot))) {
            ++slot;
            continue;
        }
        int end = slot;
        while (end < kSlotCount && (set & (1u << end))) ++end;
        if (!step(slot, end - slot)) return false;
        slot = end;
    }
    return true;
}

bool AnyTaken(int fd, Slots set) {
    return !EachRun(set, [fd](int first, int count) { return !RangeTaken(fd, first, count); });
}

}  // namespace

bool SharingAllows(int fd, DWORD access, DWORD share) {
    Slots conflicts = 0;
    if (access & GENERIC_READ) conflicts |= Bit(kDeniesRead);
    if (access & GENERIC_WRITE) conflicts |= Bit(kDeniesWrite);
    if (!(share & FILE_SHARE_READ)) conflicts |= Bit(kReading);
    if (!(share & FILE_SHARE_WRITE)) conflicts |= Bit(kWriting);
    return !AnyTaken(fd, conflicts);
}

bool TakeSharing(int fd, DWORD access, DWORD share) {
    Slots own = 0;
    if (access & GENERIC_READ) own |= Bit(kReading);
    if (access & GENERIC_WRITE) own |= Bit(kWriting);
    if (!(share & FILE_SHARE_READ)) own |= Bit(kDeniesRead);
    if (!(share & FILE_SHARE_WRITE)) own |= Bit(kDeniesWrite);
    if (!(share & FILE_SHARE_DELETE)) own |= Bit(kDeniesDelete);
    return EachRun(own, [fd](int first, int count) { return TakeRange(fd, first, count); });
}

bool DeleteAllowed(int fd) { return !AnyTaken(fd, Bit(kDeniesDelete)); }

}  // namespace platform
