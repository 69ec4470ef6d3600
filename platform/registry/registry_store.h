// The registry's store on disk: one file per root in the device's registry/
// folder, shared by every process of the device.
//
// A change is made under a lock that serialises all processes (flock on
// registry/.lock), on the latest content of the file, and is in the file
// when Change returns: the whole root is written to a temporary file, flushed
// and renamed over the old file, so a crash leaves the old or the new state.
// Before every read the file is checked for changes by other processes; an
// unchanged file is not read again. A damaged file is reported on stderr once
// and is never replaced: every call on its root fails with
// ERROR_REGISTRY_CORRUPT until it is repaired or removed.
//
// A store is used by one thread at a time; the registry calls serialise it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/registry/registry_tree.h"

namespace platform {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine };
constexpr int kRegistryRootCount = 3;

// "HKEY_LOCAL_MACHINE" and so on: the root's name in its store file.
const char* RegistryRootName(RegistryRoot root);

class RegistryStore {
public:
    explicit RegistryStore(std::filesystem::path folder);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // The store file of a root.
    std::filesystem::path FileOf(RegistryRoot root) const;

    // Runs read on the current content of the root and gives its result, or
    // ERROR_REGISTRY_CORRUPT when the file is damaged or cannot be read.
    LONG Read(RegistryRoot root, const std::function<LONG(const RegistryKeyNode&)>& read);

    // Runs change on the latest content of the root under the lock. change
    // gives ERROR_SUCCESS and sets its flag when it changed the tree (and
    // must leave the tree untouched otherwise); the root is then written.
    // A failed write gives ERROR_CANTWRITE and leaves the file as it was.
    LONG Change(RegistryRoot root, const std::function<LONG(RegistryKeyNode&, bool& changed)>& change);

    // Makes the root's file and the folder's entry for it durable on disk.
    LONG Flush(RegistryRoot root);

private:
    struct RootState;
    class Lock;
    LONG Refresh(RootState& state);
    // Whether a file of the folder may have changed since state was last
    // looked at; true when the folder cannot be watched.
    bool MayHaveChanged(RootState& state);
    LONG Write(RootState& state);
    void ReportDamage(RootState& state, std::size_t line, const std::string& reason);
    int LockFile();
    void RemoveStaleTemporaries();

    std::filesystem::path folder_;
    std::unique_ptr<RootState> roots_[kRegistryRootCount];
    int lockFd_ = -1;
    int lockPid_ = 0;
    bool cleaned_ = false;
    // Notices of the folder's entries being made, written, renamed or
    // removed (inotify), and how many times some were found.
    int watchFd_ = -1;
    std::uint64_t changes_ = 1;
};

}  // namespace platform
