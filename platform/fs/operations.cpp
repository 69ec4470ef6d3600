// Moving, copying and deleting files, creating and removing folders.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>

#include "platform/base/lasterror.h"
#include "platform/base/utf.h"
#include "platform/device/faults.h"
#include "platform/fs/attributes.h"
#include "platform/fs/devicelock.h"
#include "platform/fs/devicepath.h"
#include "platform/fs/file.h"
#include "platform/fs/hosterror.h"
#include "platform/fs/sharing.h"

namespace platform {

namespace {

BOOL Fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

// Cannot be copied: two owners would close the same number twice, and the second close could hit a
// descriptor opened in between.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// Resolves a path that must name an existing entry other than the root.
std::optional<ResolvedDevicePath> ResolveExisting(LPCWSTR path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    DWORD error = 0;
    auto r = LookUpDevicePath(WideView(path), &error);
    if (r && !r->exists) error = ERROR_FILE_NOT_FOUND;
    // Set after the check for a missing entry, so the root gives ERROR_ACCESS_DENIED in either
    // case. When the lookup itself failed, its own code stays.
    if (r && r->isRoot) error = ERROR_ACCESS_DENIED;
    if (!r || error) {
        SetLastError(error);
        return std::nullopt;
    }
    return r;
}

// Here a missing last name is a success, since the caller is about to create it; exists tells the
// two cases apart.
std::optional<ResolvedDevicePath> ResolveTarget(LPCWSTR path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    DWORD error = 0;
    auto r = LookUpDevicePath(WideView(path), &error);
    if (r && r->isRoot) error = ERROR_ACCESS_DENIED;
    if (!r || error) {
        SetLastError(error);
        return std::nullopt;
    }
    return r;
}

// Whether every open handle of a file lets it be deleted or renamed now.
bool MayDelete(const ResolvedDevicePath& r) {
    // Sharing is checked for regular files only; a folder passes.
    if (!S_ISREG(r.info.st_mode)) return true;
    Descriptor d(::open(r.host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    // A file that cannot be opened here is not held back: the rename or unlink that follows
    // decides.
    return d.fd < 0 || DeleteAllowed(d.fd);
}

// Renames without replacing an existing entry.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Sets errno and returns -1 just as a failing host rename would, so the callers need no
    // separate path for it.
    if (platform::FaultDue(platform::FaultKind::Rename)) return errno = ENOSPC, -1;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL can also mean a folder moved into itself. The plain rename below then fails with
    // EINVAL again, and MoveFileW gives that its own code.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // The host file system cannot refuse to replace: we hold the device lock,
    // so checking first is enough for platform callers.
    struct stat st {};
    // lstat does not follow links, so a link whose target is gone still counts as a taken name.
    if (lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return rename(from.c_str(), to.c_str());
}

bool CopyData(int from, int to) {
    for (;;) {
        // The null offsets make the call use and advance the position of both descriptors, at most
        // 1 MiB at a time.
        ssize_t n = copy_file_range(from, nullptr, to, nullptr, 1 << 20, 0);
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        // These errors say that the host cannot copy directly between the two files. The loop
        // below goes on from the positions reached so far, so nothing is lost or copied twice; any
        // other error ends the copy.
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return false;
        break;
    }
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        ssize_t done = 0;
        while (done < n) {
            ssize_t w = ::write(to, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                // A write that returns 0 sets no errno, yet the caller takes its error code from
                // there.
                if (w == 0) errno = ENOSPC;
                return false;
            }
            done += w;
        }
    }
}

// Builds a name such as "::copy.412.0". ":" is not allowed in device names, so no device file can
// have this name or be hidden by it. The process id and the counter keep simultaneous copies
// apart, and staying in the target's folder keeps the later rename within that folder.
std::filesystem::path TemporaryBeside(const std::filesystem::path& folder) {
    static std::atomic<unsigned> counter{0};
    return folder / ("::copy." + std::to_string(getpid()) + "." + std::to_string(counter++));
}

// Copies source into a new hidden file beside the target and renames it into
// place, so that the target is always either the old or the new file.
BOOL CopyInto(const ResolvedDevicePath& source, int sourceFd, const ResolvedDevicePath& target, bool failIfExists) {
    auto temporary = TemporaryBeside(target.folder);
    mode_t mode = source.info.st_mode & 07777;
    Descriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
    if (out.fd < 0) return FailWithErrno();
    // Takes errno as an argument, because unlink may overwrite it before it is turned into an
    // error code.
    auto discard = [&](int e) {
        unlink(temporary.c_str());
        SetLastError(ErrorFromErrno(e));
        return FALSE;
    };
    if (!CopyData(sourceFd, out.fd)) return discard(errno);
    // The times are set after the data, since writing would change the time of last write again.
    // The source's mode also comes last: until then the file is open to its owner only, and a
    // read-only mode does not hinder the descriptor already open.
    struct timespec times[2] = {source.info.st_atim, source.info.st_mtim};
    if (futimens(out.fd, times) != 0 || fchmod(out.fd, mode) != 0) return discard(errno);
    struct stat copied {};
    // The inode number is read before the rename and stays right after it, as a rename changes
    // only the name.
    if (fstat(out.fd, &copied) != 0) return discard(errno);
    // An existing target keeps its own spelling: a copy to "A.TXT" over "a.txt" is still called
    // "a.txt".
    auto finalPath = target.exists ? target.host : target.folder / ToUtf8(target.givenName);
    auto finalName = target.exists ? target.hostName : ToUtf8(target.givenName);
    int rc = failIfExists ? RenameNoReplace(temporary, finalPath) : rename(temporary.c_str(), finalPath.c_str());
    if (rc != 0) {
        int e = errno;
        unlink(temporary.c_str());
        return Fail(e == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(e));
    }
    DWORD stored = StoredEntryAttributes(source.folder, source.hostName, source.info);
    AttributeStore store(target.folder);
    if (store.Get(finalName, copied.st_ino) != stored) {
        // The read-only bit is not stored, because the mode given by fchmod already carries it.
        store.Set(finalName, copied.st_ino, stored & ~FILE_ATTRIBUTE_READONLY);
        store.Save();
    }
    return TRUE;
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

bool FolderHoldsOnlyPlatformFiles(const std::filesystem::path& folder) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    // A folder that cannot be read counts as not empty, so it is not removed.
    if (!dir) return false;
    while (auto* entry = readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || IsPlatformFileName(name)) continue;
        return false;
    }
    return true;
}

// The attribute store and any copy a crashed process left behind.
void RemovePlatformFiles(const std::filesystem::path& folder) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) return;
    while (auto* entry = readdir(dir.get()))
        if (IsPlatformFileName(entry->d_name)) unlinkat(dirfd(dir.get()), entry->d_name, 0);
}

}  // namespace

}  // namespace platform

using namespace platform;

BOOL MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName) {
    DeviceFsLock lock;
    auto source = ResolveExisting(existingFileName);
    if (!source) return FALSE;
    auto target = ResolveTarget(newFileName);
    if (!target) return FALSE;
    // Built from the name as the caller wrote it; target->host would have the case of the existing
    // entry and undo a change of case.
    auto targetPath = target->folder / ToUtf8(target->givenName);
    if (target->exists) {
        // The inode alone is not enough: two hard links to one file share it, yet they are two
        // entries. Folder and host name must agree as well.
        bool sameEntry = target->info.st_ino == source->info.st_ino && target->info.st_dev == source->info.st_dev &&
                         target->folder == source->folder && target->hostName == source->hostName;
        // Only a new spelling of the same name may take an existing name.
        if (!sameEntry) return Fail(ERROR_ALREADY_EXISTS);
        // The name is already spelled this way. The rename below would refuse it as taken, so
        // success is returned here.
        if (targetPath == source->host) return TRUE;
    }
    if (!MayDelete(*source)) return Fail(ERROR_SHARING_VIOLATION);
    if (RenameNoReplace(source->host, targetPath) != 0) {
        int e = errno;
        if (e == EEXIST || e == ENOTEMPTY) return Fail(ERROR_ALREADY_EXISTS);
        // A folder cannot move into itself.
        if (e == EINVAL) return Fail(ERROR_ACCESS_DENIED);
        return Fail(ErrorFromErrno(e));
    }
    DWORD stored = StoredEntryAttributes(source->folder, source->hostName, source->info);
    if (stored) {
        // In a move within one folder both objects stand for the same store. The old name is
        // therefore cleared and saved before the second AttributeStore is created.
        AttributeStore from(source->folder);
        from.Set(source->hostName, source->info.st_ino, 0);
        from.Save();
    }
    // The new name may hold an entry that a file gone before left with this inode.
    AttributeStore to(target->folder);
    std::string newName = ToUtf8(target->givenName);
    // The rename keeps the inode, so the attributes are filed under the new name with the old
    // number. The store is saved only when it does not say this already.
    if (to.Get(newName, source->info.st_ino) != stored) {
        to.Set(newName, source->info.st_ino, stored);
        to.Save();
    }
    return TRUE;
}

BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
    DeviceFsLock lock;
    auto source = ResolveExisting(existingFileName);
    if (!source) return FALSE;
    if (!S_ISREG(source->info.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    auto target = ResolveTarget(newFileName);
    if (!target) return FALSE;
    Descriptor in(::open(source->host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (in.fd < 0) return FailWithErrno();
    // Asks as a reader that lets others only read, so that the data does not change while it is
    // being copied.
    if (!SharingAllows(in.fd, GENERIC_READ, FILE_SHARE_READ)) return Fail(ERROR_SHARING_VIOLATION);
    if (target->exists) {
        // The same file, perhaps under another spelling or through a hard link, is recognised by
        // inode and device and cannot be copied onto itself.
        if (target->info.st_ino == source->info.st_ino && target->info.st_dev == source->info.st_dev)
            return Fail(ERROR_SHARING_VIOLATION);
        if (failIfExists) return Fail(ERROR_FILE_EXISTS);
        // A rename needs rights on the folder, not on the file it replaces, so the host would let
        // a read-only target go; it has to be refused here.
        if (!S_ISREG(target->info.st_mode) || !(target->info.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
        Descriptor old(::open(target->host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        // With a share of 0 the old file is asked for exclusively, since the copy takes its place.
        if (old.fd >= 0 && !SharingAllows(old.fd, GENERIC_WRITE, 0)) return Fail(ERROR_SHARING_VIOLATION);
    }
    return CopyInto(*source, in.fd, *target, failIfExists != FALSE);
}

BOOL DeleteFileW(LPCWSTR fileName) {
    DeviceFsLock lock;
    auto r = ResolveExisting(fileName);
    if (!r) return FALSE;
    if (S_ISDIR(r->info.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    // unlink asks for rights on the folder, not on the file, so the read-only attribute has to be
    // enforced here.
    if (!(r->info.st_mode & S_IWUSR)) return Fail(ERROR_ACCESS_DENIED);
    if (!MayDelete(*r)) return Fail(ERROR_SHARING_VIOLATION);
    if (unlink(r->host.c_str()) != 0) return FailWithErrno();
    AttributeStore store(r->folder);
    // The entry goes with the file, so that a later file with the same name and inode does not
    // inherit it.
    if (store.Get(r->hostName, r->info.st_ino)) {
        store.Set(r->hostName, r->info.st_ino, 0);
        store.Save();
    }
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES /*security*/) {
    DeviceFsLock lock;
    // Tested before WideView is given the pointer; the other calls leave this to ResolveExisting
    // and ResolveTarget.
    if (!pathName) return Fail(ERROR_INVALID_PARAMETER);
    DWORD error = 0;
    auto r = LookUpDevicePath(WideView(pathName), &error);
    if (!r) return Fail(error);
    if (r->exists) return Fail(ERROR_ALREADY_EXISTS);
    if (mkdir(r->host.c_str(), 0777) != 0) return errno == EEXIST ? Fail(ERROR_ALREADY_EXISTS) : FailWithErrno();
    // A new folder has no attributes, whatever entry a folder gone before it
    // with the same inode left behind.
    struct stat st {};
    if (stat(r->host.c_str(), &st) == 0) StoreEntryAttributes(r->folder, r->hostName, st, 0);
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathName) {
    DeviceFsLock lock;
    auto r = ResolveExisting(pathName);
    if (!r) return FALSE;
    if (!S_ISDIR(r->info.st_mode)) return Fail(ERROR_DIRECTORY);
    DWORD stored = StoredEntryAttributes(r->folder, r->hostName, r->info);
    // For a folder, read-only is taken from the stored attributes, not from the host's mode as it
    // is for files.
    if (stored & FILE_ATTRIBUTE_READONLY) return Fail(ERROR_ACCESS_DENIED);
    // Checked before the platform's own files are removed, so a folder that still holds something
    // else keeps its attribute store.
    if (!FolderHoldsOnlyPlatformFiles(r->host)) return Fail(ERROR_DIR_NOT_EMPTY);
    RemovePlatformFiles(r->host);
    // rmdir accepts only a folder that is really empty. A file that a host process added since the
    // check, or a platform file that could not be removed, shows up here as ENOTEMPTY.
    if (rmdir(r->host.c_str()) != 0) return errno == ENOTEMPTY ? Fail(ERROR_DIR_NOT_EMPTY) : FailWithErrno();
    if (stored) {
        AttributeStore store(r->folder);
        store.Set(r->hostName, r->info.st_ino, 0);
        store.Save();
    }
    return TRUE;
}
