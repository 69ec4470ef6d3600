// CreateFileW and the calls on an open file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>

#include "platform/base/lasterror.h"
#include "platform/base/utf.h"
#include "platform/device/faults.h"
#include "platform/fs/attributes.h"
#include "platform/fs/devicelock.h"
#include "platform/fs/devicepath.h"
#include "platform/fs/file.h"
#include "platform/fs/fileobject.h"
#include "platform/fs/hosterror.h"
#include "platform/fs/sharing.h"

namespace platform {

namespace {

// One CreateFileW call after its rights were reduced to GENERIC_READ and GENERIC_WRITE; path is
// only a view, so the caller's string must outlive the request.
struct OpenRequest {
    std::u16string_view path;
    DWORD access;
    DWORD share;
    DWORD disposition;
    DWORD attributes;
    bool append;  // every write at the end
};

// Owns a descriptor while an open is still in progress: each early return closes it, and Release
// hands it on by leaving -1 behind.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int Release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

// Returns false in every case, so a check can set the error code and leave in one statement.
bool Fail(DWORD code) {
    SetLastError(code);
    return false;
}

// Opens an existing file as the request asks; existed tells the caller.
bool OpenExisting(const OpenRequest& q, const ResolvedDevicePath& r, Descriptor& d) {
    if (q.disposition == CREATE_NEW) return Fail(ERROR_FILE_EXISTS);
    // Only regular files can be opened; a folder, pipe or device node is refused before open()
    // touches it.
    if (S_ISDIR(r.info.st_mode) || !S_ISREG(r.info.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    bool truncate = q.disposition == CREATE_ALWAYS || q.disposition == TRUNCATE_EXISTING;
    // The owner's write bit is the read-only mark. It is tested here rather than left to open(),
    // which lets a privileged user write regardless.
    bool readOnly = !(r.info.st_mode & S_IWUSR);
    if (readOnly && ((q.access & GENERIC_WRITE) || truncate)) return Fail(ERROR_ACCESS_DENIED);
    // ftruncate needs a writable descriptor, so CREATE_ALWAYS with only GENERIC_READ still opens
    // O_RDWR. The handle keeps the access asked for, so WriteFile refuses it all the same.
    int flags = ((q.access & GENERIC_WRITE) || truncate ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY |
                (q.append ? O_APPEND : 0);
    d.fd = ::open(r.host.c_str(), flags);
    if (d.fd < 0) return FailFromErrno();
    // Checking and taking the sharing are two steps; the DeviceFsLock held by OpenDeviceFile keeps
    // other opens of the device from coming between them.
    if (!SharingAllows(d.fd, q.access, q.share)) return Fail(ERROR_SHARING_VIOLATION);
    if (!TakeSharing(d.fd, q.access, q.share)) return FailFromErrno();
    // The file is emptied only after the sharing was granted. O_TRUNC in the open above would wipe
    // it even when the call then fails with a sharing violation.
    if (truncate && ftruncate(d.fd, 0) != 0) return FailFromErrno();
    if (q.disposition == CREATE_ALWAYS) {
        // Replacing a file adds marks and removes none: a stored HIDDEN (0x2) with ARCHIVE (0x20)
        // given becomes 0x22. A read-only request is not applied to a file that was already there.
        DWORD given = q.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
        if (given) {
            DWORD now = StoredEntryAttributes(r.folder, r.hostName, r.info);
            if (!StoreEntryAttributes(r.folder, r.hostName, r.info, now | given)) return false;
        }
    }
    return true;
}

// Reached when the lookup found no entry, so CREATE_NEW, CREATE_ALWAYS and OPEN_ALWAYS all create
// one here.
bool CreateNew(const OpenRequest& q, const ResolvedDevicePath& r, Descriptor& d) {
    if (q.disposition == OPEN_EXISTING || q.disposition == TRUNCATE_EXISTING) return Fail(ERROR_FILE_NOT_FOUND);
    // O_EXCL matters although the name was just looked up: a host program does not take
    // DeviceFsLock and may create the file in between, which then gives ERROR_FILE_EXISTS.
    int flags = ((q.access & GENERIC_WRITE) ? O_RDWR : O_RDONLY) | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY |
                (q.append ? O_APPEND : 0);
    d.fd = ::open(r.host.c_str(), flags, 0666);
    if (d.fd < 0) return errno == EEXIST ? Fail(ERROR_FILE_EXISTS) : FailFromErrno();
    if (!TakeSharing(d.fd, q.access, q.share)) return FailFromErrno();
    // The lookup's info is not valid for a missing entry, so the inode and mode for the store come
    // from the new descriptor.
    struct stat st {};
    if (fstat(d.fd, &st) != 0) return FailFromErrno();
    // Stored even when there are none: the host may have given the new file
    // the inode of a file gone before it, whose entry would pass to it. The
    // creating handle may still write a file created read-only.
    if (!StoreEntryAttributes(r.folder, r.hostName, st, q.attributes)) {
        // A create that cannot store its attributes takes its file away again, and the caller gets
        // the store's error code.
        DWORD e = GetLastError();
        unlink(r.host.c_str());
        return Fail(e);
    }
    return true;
}

// Checks the request, looks the path up and opens or creates the file, then wraps the descriptor
// in a kernel object. The helpers set the error code themselves when they fail.
HANDLE OpenDeviceFile(const OpenRequest& q) {
    if (q.disposition < CREATE_NEW || q.disposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // An append-only open passes this check, because CreateFileW has already turned its right into
    // GENERIC_WRITE.
    if (q.disposition == TRUNCATE_EXISTING && !(q.access & GENERIC_WRITE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Held from the lookup until the return, so that the answer about the name still holds when
    // the file is opened. It is declared before the Descriptor, so a failed open closes its file
    // before the lock is released.
    DeviceFsLock lock;
    DWORD error = 0;
    auto r = LookUpDevicePath(q.path, &error);
    if (!r) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    if (r->isRoot) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    Descriptor d;
    bool existed = r->exists;
    if (!(existed ? OpenExisting(q, *r, d) : CreateNew(q, *r, d))) return INVALID_HANDLE_VALUE;
    // From here the object owns the descriptor, and its access decides what ReadFile, WriteFile
    // and the others allow.
    auto object = std::make_shared<FileObject>(d.Release(), q.access);
    HANDLE handle = AddKernelObject(std::move(object));
    bool tellExisted = existed && (q.disposition == OPEN_ALWAYS || q.disposition == CREATE_ALWAYS);
    SetLastError(tellExisted ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

// Sets ERROR_INVALID_HANDLE for a handle that is no file, so callers just return. The shared
// pointer keeps the object alive for the length of the call.
std::shared_ptr<FileObject> FileFor(HANDLE handle) {
    auto file = GetKernelObject<FileObject>(handle);
    if (!file) SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

}  // namespace

}  // namespace platform

using platform::FileFor;
using platform::FileObject;

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES /*security*/,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // Appending is writing, for the checks and the sharing alike.
    const bool append = (desiredAccess & FILE_APPEND_DATA) && !(desiredAccess & GENERIC_WRITE);
    // FILE_APPEND_DATA alone gives GENERIC_WRITE with append set; together with GENERIC_WRITE it
    // is an ordinary write at the file pointer. All other rights are dropped.
    const DWORD access = (desiredAccess & (GENERIC_READ | GENERIC_WRITE)) | (append ? GENERIC_WRITE : 0);
    return platform::OpenDeviceFile(
        {platform::WideView(fileName), access, shareMode, creationDisposition, flagsAndAttributes, append});
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
    if (bytesRead) *bytesRead = 0;
    auto f = FileFor(file);
    if (!f) return FALSE;
    // A null buffer is accepted only when zero bytes are asked for.
    if (overlapped || (!buffer && bytesToRead)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(f->access() & GENERIC_READ)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    auto* out = static_cast<char*>(buffer);
    DWORD done = 0;
    // read() may return less than asked, so it is repeated until the buffer is full or the file
    // ends. With 100 bytes asked and 30 left, the first read gives 30, the next 0, and the call
    // succeeds with 30.
    while (done < bytesToRead) {
        ssize_t n = ::read(f->fd(), out + done, bytesToRead - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Bytes read before the error are still reported, as the file pointer has moved past
            // them.
            if (bytesRead) *bytesRead = done;
            return platform::FailWithErrno();
        }
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    if (bytesRead) *bytesRead = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped) {
    if (bytesWritten) *bytesWritten = 0;
    auto f = FileFor(file);
    if (!f) return FALSE;
    if (overlapped || (!buffer && bytesToWrite)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(f->access() & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const auto* in = static_cast<const char*>(buffer);
    DWORD done = 0;
    // A due write fault looks like a full disk. It comes after the argument and access checks and
    // before the first write, so no byte reaches the file.
    if (platform::FaultDue(platform::FaultKind::Write)) {
        if (bytesWritten) *bytesWritten = 0;
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    while (done < bytesToWrite) {
        ssize_t n = ::write(f->fd(), in + done, bytesToWrite - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as a full disk; going on would loop without end. The blocks
        // already written stay in the file and are counted.
        if (n <= 0) {
            if (bytesWritten) *bytesWritten = done;
            SetLastError(n == 0 ? ERROR_DISK_FULL : platform::ErrorFromErrno(errno));
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten) *bytesWritten = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh, DWORD moveMethod) {
    auto f = FileFor(file);
    if (!f) return INVALID_SET_FILE_POINTER;
    std::int64_t distance = distanceToMove;
    // With a high part the two halves form one signed 64-bit distance. The low half goes through
    // DWORD so its sign does not spread: high 1 and low -1 give 0x1FFFFFFFF. Without it, -1 means
    // one byte back.
    if (distanceToMoveHigh)
        distance = static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*distanceToMoveHigh)) << 32) |
                                             static_cast<DWORD>(distanceToMove));
    std::int64_t base = 0;
    if (moveMethod == FILE_CURRENT) {
        // Moving by 0 only asks for the position.
        base = lseek(f->fd(), 0, SEEK_CUR);
    } else if (moveMethod == FILE_END) {
        struct stat st {};
        // The size comes from fstat, not a seek to the end, so a move refused below leaves the
        // file pointer where it was.
        base = fstat(f->fd(), &st) == 0 ? st.st_size : -1;
    } else if (moveMethod != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (base < 0) {
        platform::FailFromErrno();
        return INVALID_SET_FILE_POINTER;
    }
    // The distance is the caller's and may be close to 2^63: a sum past the
    // largest position is refused before it can wrap.
    if (distance > 0 && base > INT64_MAX - distance) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    std::int64_t target = base + distance;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the result must fit in 32 bits, and 0xFFFFFFFF is the failure value, so
    // 0xFFFFFFFE is the last position allowed.
    if (!distanceToMoveHigh && target > 0xFFFFFFFELL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // The pointer moves only here, after every check. A target past the end is allowed and does
    // not by itself make the file longer.
    if (lseek(f->fd(), target, SEEK_SET) < 0) {
        platform::FailFromErrno();
        return INVALID_SET_FILE_POINTER;
    }
    // Position 0x140000000 returns 1 here and 0x40000000 as the result.
    if (distanceToMoveHigh) *distanceToMoveHigh = static_cast<LONG>(static_cast<std::uint64_t>(target) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<std::uint64_t>(target) & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
    auto f = FileFor(file);
    if (!f) return INVALID_FILE_SIZE;
    struct stat st {};
    if (fstat(f->fd(), &st) != 0) {
        platform::FailFromErrno();
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<std::uint64_t>(st.st_size);
    if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size >> 32);
    // Cleared because a size whose low half is 0xFFFFFFFF looks like INVALID_FILE_SIZE; the error
    // code tells them apart.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL SetEndOfFile(HANDLE file) {
    auto f = FileFor(file);
    if (!f) return FALSE;
    if (!(f->access() & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    off_t position = lseek(f->fd(), 0, SEEK_CUR);
    // Cuts or extends the file at the file pointer, which itself stays put; an extended part reads
    // as zeros.
    if (position < 0 || ftruncate(f->fd(), position) != 0) return platform::FailWithErrno();
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
    auto f = FileFor(file);
    if (!f) return FALSE;
    if (!(f->access() & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // An interrupted sync is started again. fdatasync writes the data and what is needed to read
    // it back, such as the size, but may leave the file times for later.
    while (fdatasync(f->fd()) != 0)
        if (errno != EINTR) return platform::FailWithErrno();
    return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
    auto f = FileFor(file);
    if (!f) return FALSE;
    if (!information) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat st {};
    if (fstat(f->fd(), &st) != 0) return platform::FailWithErrno();
    // Filled locally and copied out at the end, so a failed call leaves the caller's record
    // untouched.
    BY_HANDLE_FILE_INFORMATION out{};
    out.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
    if (!(st.st_mode & S_IWUSR)) out.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
    // NORMAL stands only alone, when neither the folder nor the read-only bit is set.
    if (!out.dwFileAttributes) out.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    out.ftCreationTime = platform::FileTimeFromHost(st.st_mtim);
    out.ftLastAccessTime = platform::FileTimeFromHost(st.st_atim);
    out.ftLastWriteTime = platform::FileTimeFromHost(st.st_mtim);
    out.dwVolumeSerialNumber = static_cast<DWORD>(st.st_dev);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    out.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    out.nFileSizeLow = static_cast<DWORD>(size);
    out.nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
    // The host inode split in two halves; with the volume number it lets a caller tell whether two
    // open handles are the same file.
    const auto index = static_cast<std::uint64_t>(st.st_ino);
    out.nFileIndexHigh = static_cast<DWORD>(index >> 32);
    out.nFileIndexLow = static_cast<DWORD>(index);
    *information = out;
    return TRUE;
}
