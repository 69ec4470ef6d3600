#include "platform/registry/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

#include "platform/device/faults.h"
#include "platform/registry/registry_store_format.h"

namespace platform {

namespace {

// Retries a system call that a signal interrupted.
template <typename F>
auto Retry(F call) {
    decltype(call()) r;
    do r = call();
    while (r == -1 && errno == EINTR);
    return r;
}

void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Device and inode catch a file renamed into place; size and modification time catch one edited in
// place. The change time is not compared, since a rename may update it after Write took its stat
// data.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool ReadAll(int fd, std::string& text) {
    char buffer[65536];
    while (true) {
        auto n = Retry([&] { return ::read(fd, buffer, sizeof buffer); });
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

bool WriteAll(int fd, std::string_view text) {
    // A due fault fails before any byte goes out, with an errno that Write can print.
    if (FaultDue(FaultKind::Write)) return errno = ENOSPC, false;
    while (!text.empty()) {
        auto n = Retry([&] { return ::write(fd, text.data(), text.size()); });
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// fsync, unless the device's fault switch makes this flush fail.
int FlushFile(int fd) {
    if (FaultDue(FaultKind::Flush)) return errno = ENOSPC, -1;
    return Retry([&] { return ::fsync(fd); });
}

int RenameFile(const char* from, const char* to) {
    if (FaultDue(FaultKind::Rename)) return errno = ENOSPC, -1;
    return ::rename(from, to);
}

// A rename is a change to the folder, so it is sure to survive a power loss only once the folder
// itself is synced.
bool SyncFolder(const std::filesystem::path& folder) {
    int fd = Retry([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return false;
    bool ok = Retry([&] { return ::fsync(fd); }) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

const char* RegistryRootName(RegistryRoot root) {
    switch (root) {
        case RegistryRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
        case RegistryRoot::CurrentUser: return "HKEY_CURRENT_USER";
        case RegistryRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
    }
    return "";
}

struct RegistryStore::RootState {
    RegistryRoot root;
    std::filesystem::path file;
    std::filesystem::path temporary;
    RegistryKeyNode tree;
    bool known = false;   // tree (or damage) reflects the file as last seen
    bool absent = true;   // there was no file: the root is empty
    bool damaged = false;
    bool reported = false;
    // The file the tree was read from, kept open so that its inode number
    // cannot be taken by another file while we compare against it.
    int fd = -1;
    struct stat seen {};
    // The store's count of changes when the file was last looked at.
    std::uint64_t lookedAt = 0;

    ~RootState() { CloseFd(fd); }
};

// Holds the lock between processes for one change.
class RegistryStore::Lock {
public:
    explicit Lock(int fd) : fd_(fd) {
        ok_ = fd_ >= 0 && Retry([&] { return ::flock(fd_, LOCK_EX); }) == 0;
    }
    // Unlocks but leaves the descriptor open, as it belongs to the store and serves the next
    // change.
    ~Lock() {
        if (ok_) ::flock(fd_, LOCK_UN);
    }
    bool ok() const { return ok_; }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    int fd_;
    bool ok_ = false;
};

RegistryStore::RegistryStore(std::filesystem::path folder) : folder_(std::move(folder)) {
    for (int i = 0; i < kRegistryRootCount; ++i) {
        auto root = static_cast<RegistryRoot>(i);
        roots_[i] = std::make_unique<RootState>();
        roots_[i]->root = root;
        roots_[i]->file = FileOf(root);
        roots_[i]->temporary = folder_ / (std::string(RegistryRootName(root)) + ".reg.tmp");
    }
    // Without a watch every read looks at the file.
    watchFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                       IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
    if (watchFd_ >= 0 && inotify_add_watch(watchFd_, folder_.c_str(), kChanges | IN_ONLYDIR) < 0) {
        CloseFd(watchFd_);
        watchFd_ = -1;
    }
}

RegistryStore::~RegistryStore() {
    CloseFd(lockFd_);
    CloseFd(watchFd_);
}

bool RegistryStore::MayHaveChanged(RootState& state) {
    if (watchFd_ < 0) return true;
    // Asking how much is queued is cheaper than a read that finds nothing.
    int queued = 0;
    bool found = false;
    if (::ioctl(watchFd_, FIONREAD, &queued) != 0 || queued > 0) {
        char notices[4096];
        while (::read(watchFd_, notices, sizeof notices) > 0) found = true;
    }
    if (found) ++changes_;
    return state.lookedAt != changes_;
}

std::filesystem::path RegistryStore::FileOf(RegistryRoot root) const {
    return folder_ / (std::string(RegistryRootName(root)) + ".reg");
}

void RegistryStore::ReportDamage(RootState& state, std::size_t line, const std::string& reason) {
    state.damaged = true;
    if (state.reported) return;
    state.reported = true;
    std::string where = line ? "at line " + std::to_string(line) + ": " : ": ";
    std::fprintf(stderr,
                 "registry: the store file %s is damaged %s%s; %s cannot be read or changed until the file is "
                 "repaired or removed\n",
                 state.file.c_str(), where.c_str(), reason.c_str(), RegistryRootName(state.root));
}

LONG RegistryStore::Refresh(RootState& state) {
    struct stat now {};
    if (::stat(state.file.c_str(), &now) != 0) {
        if (errno != ENOENT) {
            // Not known makes the next call examine the file afresh instead of relying on this
            // result.
            state.known = false;
            ReportDamage(state, 0, std::string("it cannot be examined (") + std::strerror(errno) + ")");
            return ERROR_REGISTRY_CORRUPT;
        }
        // A file that vanished empties the root, which also ends its damage; a root already known
        // to be absent is left alone.
        if (!state.known || !state.absent) {
            state.tree = RegistryKeyNode{};
            CloseFd(state.fd);
            state.absent = true;
            state.damaged = false;
            state.known = true;
        }
        return ERROR_SUCCESS;
    }
    // A file that failed to parse stays known, so it gives the same error here without being
    // parsed again.
    if (state.known && !state.absent && SameFile(now, state.seen))
        return state.damaged ? ERROR_REGISTRY_CORRUPT : ERROR_SUCCESS;

    int fd = Retry([&] { return ::open(state.file.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0 && errno == ENOENT) {
        state.known = false;  // removed meanwhile: look again
        return Refresh(state);
    }
    std::string text;
    struct stat opened {};
    std::string why;
    // The stat data come from the opened descriptor, so they describe the file read here even if
    // the path was given another one after the first stat.
    if (fd < 0 || ::fstat(fd, &opened) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(opened.st_mode))
        why = "it is not a file";
    else if (!ReadAll(fd, text))
        why = std::strerror(errno);
    if (!why.empty()) {
        if (fd >= 0) ::close(fd);
        state.known = false;
        ReportDamage(state, 0, "it cannot be read (" + why + ")");
        return ERROR_REGISTRY_CORRUPT;
    }
    CloseFd(state.fd);
    state.fd = fd;
    state.seen = opened;
    state.absent = false;
    state.known = true;
    // Parsed into a local tree, because a failed parse can leave it partly filled.
    RegistryKeyNode tree;
    RegistryStoreError error;
    if (!ParseRegistryStore(text, RegistryRootName(state.root), tree, &error)) {
        state.tree = RegistryKeyNode{};
        ReportDamage(state, error.line, error.reason);
        return ERROR_REGISTRY_CORRUPT;
    }
    state.tree = std::move(tree);
    state.damaged = false;
    return ERROR_SUCCESS;
}

LONG RegistryStore::Read(RegistryRoot root, const std::function<LONG(const RegistryKeyNode&)>& read) {
    auto& state = *roots_[static_cast<int>(root)];
    // A read looks at the file only after the folder told of a change: the
    // look (a stat) cost more than the read. A change always looks.
    if (!state.known || MayHaveChanged(state)) {
        const std::uint64_t before = changes_;
        if (LONG r = Refresh(state); r != ERROR_SUCCESS) return r;
        // A change during the look is told again by the next notice.
        state.lookedAt = before;
    } else if (state.damaged) {
        return ERROR_REGISTRY_CORRUPT;
    }
    return read(state.tree);
}

int RegistryStore::LockFile() {
    // A forked child shares its parent's open lock file and so its lock; it
    // needs one of its own.
    if (lockFd_ >= 0 && lockPid_ == ::getpid()) return lockFd_;
    // Closing the inherited descriptor does not release the parent's lock, as the parent still
    // holds the same open file.
    CloseFd(lockFd_);
    auto path = folder_ / ".lock";
    lockFd_ = Retry([&] { return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644); });
    // The folder is made only when it is missing; a failure to make it shows up in the second
    // open.
    if (lockFd_ < 0 && errno == ENOENT) {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        lockFd_ = Retry([&] { return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644); });
    }
    lockPid_ = ::getpid();
    return lockFd_;
}

void RegistryStore::RemoveStaleTemporaries() {
    // Only a holder of the lock writes a temporary file, so under the lock
    // any that exists was left by a process that died while writing.
    if (cleaned_) return;
    cleaned_ = true;
    for (auto& state : roots_) ::unlink(state->temporary.c_str());
}

LONG RegistryStore::Write(RootState& state) {
    auto text = FormatRegistryStore(state.tree, RegistryRootName(state.root));
    int fd = Retry([&] { return ::open(state.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); });
    struct stat written {};
    // The order matters: flushing before the rename keeps the name from pointing at unwritten data
    // after a crash, and fstat after the last write records the final size and time for SameFile.
    bool ok = fd >= 0 && WriteAll(fd, text) && FlushFile(fd) == 0 && ::fstat(fd, &written) == 0 &&
              RenameFile(state.temporary.c_str(), state.file.c_str()) == 0;
    if (!ok) {
        // Copied first, since the calls below may change errno.
        std::string why = std::strerror(errno);
        std::fprintf(stderr, "registry: cannot write %s (%s); the change is not made\n", state.file.c_str(),
                     why.c_str());
        if (fd >= 0) ::close(fd);
        ::unlink(state.temporary.c_str());
        state.known = false;  // the tree holds the change that was not written
        return ERROR_CANTWRITE;
    }
    CloseFd(state.fd);
    // The new file's descriptor replaces the old one, so the next Refresh finds this write
    // unchanged and skips reading it.
    state.fd = fd;
    state.seen = written;
    state.absent = false;
    state.known = true;
    return ERROR_SUCCESS;
}

LONG RegistryStore::Change(RegistryRoot root,
                           const std::function<LONG(RegistryKeyNode&, bool& changed)>& change) {
    auto& state = *roots_[static_cast<int>(root)];
    Lock lock(LockFile());
    if (!lock.ok()) {
        std::fprintf(stderr, "registry: cannot lock %s (%s)\n", (folder_ / ".lock").c_str(), std::strerror(errno));
        return ERROR_CANTWRITE;
    }
    RemoveStaleTemporaries();
    // Refreshing under the lock keeps a stale tree from overwriting a change of another process.
    if (LONG r = Refresh(state); r != ERROR_SUCCESS) return r;
    bool changed = false;
    if (LONG r = change(state.tree, changed); r != ERROR_SUCCESS || !changed) return r;
    return Write(state);
}

LONG RegistryStore::Flush(RegistryRoot root) {
    auto& state = *roots_[static_cast<int>(root)];
    // The lock keeps other processes from replacing the file between Refresh and the flush.
    Lock lock(LockFile());
    if (!lock.ok()) return ERROR_CANTWRITE;
    if (LONG r = Refresh(state); r != ERROR_SUCCESS) return r;
    if (state.fd >= 0 && FlushFile(state.fd) != 0) return ERROR_CANTWRITE;
    return SyncFolder(folder_) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

}  // namespace platform
