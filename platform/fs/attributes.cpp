/*
 * Reports and changes the attributes of device files, joining the host's permission bits with the
 * store kept in each folder. GetFileAttributesW and SetFileAttributesW resolve the name with
 * LookUpDevicePath and pass its folder, host name and stat result on; an AttributeStore is loaded
 * afresh for each such call and holds nothing between calls. A change keeps DeviceFsLock from the
 * lookup to the final rename. Reading takes no lock here and relies on that rename to show it
 * either the old store or the new one.
 */
#include "platform/fs/attributes.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <sstream>

#include "platform/base/host_text.h"
#include "platform/base/lasterror.h"
#include "platform/base/utf.h"
#include "platform/fs/devicelock.h"
#include "platform/fs/devicepath.h"
#include "platform/fs/hosterror.h"

namespace platform {

bool IsPlatformFileName(const std::string& hostName) { return hostName.rfind("::", 0) == 0; }

AttributeStore::AttributeStore(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::istringstream in(ReadHostText(folder_ / kAttributeStoreName));
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        unsigned long bits = 0;
        unsigned long long inode = 0;
        // A line that does not parse is skipped and the rest still count. "22 4711 notes.txt"
        // gives bits 0x22, hidden and archive, for inode 4711.
        if (!(fields >> std::hex >> bits >> std::dec >> inode)) continue;
        // Takes exactly one space, so that getline keeps the spaces that belong to the name
        // itself.
        if (fields.get() != ' ') continue;
        std::string name;
        std::getline(fields, name);
        if (name.empty()) continue;
        entries_[name] = {static_cast<ino_t>(inode), static_cast<DWORD>(bits) & kStoredAttributes};
    }
}

DWORD AttributeStore::Get(const std::string& hostName, ino_t inode) const {
    auto it = entries_.find(hostName);
    return it != entries_.end() && it->second.inode == inode ? it->second.bits : 0;
}

void AttributeStore::Set(const std::string& hostName, ino_t inode, DWORD bits) {
    bits &= kStoredAttributes;
    if (bits == 0)
        entries_.erase(hostName);
    else
        entries_[hostName] = {inode, bits};
}

bool AttributeStore::Save() {
    // Costs nothing when StoreEntryAttributes already holds it, since the lock nests on one
    // thread.
    DeviceFsLock lock;
    std::string text;
    for (const auto& [name, entry] : entries_) {
        struct stat st {};
        // stat follows a link, as LookUpDevicePath does for the info it returns, so both sides
        // compare the inode of the target.
        if (stat((folder_ / name).c_str(), &st) != 0 || st.st_ino != entry.inode) continue;
        std::ostringstream line;
        line << std::hex << entry.bits << ' ' << std::dec << static_cast<unsigned long long>(entry.inode) << ' ' << name
             << '\n';
        text += line.str();
    }
    auto path = folder_ / kAttributeStoreName;
    // With no entries left the store file is removed, and one that was never there counts as
    // success.
    if (text.empty()) return unlink(path.c_str()) == 0 || errno == ENOENT;
    static std::atomic<unsigned> counter{0};
    // Process id and counter keep two writers from sharing a name, and O_EXCL refuses one that is
    // already there. The file lies in the same folder because rename cannot cross file systems.
    auto temporary =
        folder_ / ("::attributes." + std::to_string(getpid()) + "." + std::to_string(counter++));
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return FailFromErrno();
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop goes on from done.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Kept before close and unlink, which may change errno.
            int e = errno;
            ::close(fd);
            unlink(temporary.c_str());
            SetLastError(ErrorFromErrno(e ? e : ENOSPC));
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        int e = errno;
        unlink(temporary.c_str());
        SetLastError(ErrorFromErrno(e));
        return false;
    }
    return true;
}

// A file of mode 0444 with hidden stored reports read-only and hidden. FILE_ATTRIBUTE_NORMAL is
// returned only when no other bit is set.
DWORD AttributesFromHost(const struct stat& info, DWORD storedBits) {
    DWORD bits = storedBits & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    if (S_ISDIR(info.st_mode)) {
        // On the host, write permission on a folder governs creating and deleting entries in it,
        // so a folder's read-only bit comes from the store instead.
        bits |= FILE_ATTRIBUTE_DIRECTORY | (storedBits & FILE_ATTRIBUTE_READONLY);
    } else if (!(info.st_mode & S_IWUSR)) {
        bits |= FILE_ATTRIBUTE_READONLY;
    }
    return bits ? bits : FILE_ATTRIBUTE_NORMAL;
}

DWORD StoredEntryAttributes(const std::filesystem::path& folder, const std::string& hostName,
                            const struct stat& info) {
    return AttributeStore(folder).Get(hostName, info.st_ino);
}

bool StoreEntryAttributes(const std::filesystem::path& folder, const std::string& hostName, const struct stat& info,
                          DWORD attributes) {
    DeviceFsLock lock;
    DWORD stored = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    if (S_ISDIR(info.st_mode)) {
        stored |= attributes & FILE_ATTRIBUTE_READONLY;
    } else {
        mode_t mode = info.st_mode & 07777;
        // Read-only takes write permission from everyone, while clearing it gives it back to the
        // owner alone: 0664 becomes 0444 and then 0644.
        mode_t wanted = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
        // Done before the store is touched, so a refused chmod leaves the stored bits as they
        // were.
        if (wanted != mode && chmod((folder / hostName).c_str(), wanted) != 0) return FailFromErrno();
    }
    AttributeStore store(folder);
    // Spares rewriting the store when only the permission changed or nothing did.
    if (store.Get(hostName, info.st_ino) == stored) return true;
    store.Set(hostName, info.st_ino, stored);
    return store.Save();
}

FILETIME FileTimeFromHost(const struct timespec& time) {
    // 100-nanosecond steps since 1 January 1601.
    constexpr std::int64_t kEpochDifference = 11644473600LL;
    // The host's time 0 gives 116444736000000000, which is split into the low half 0xD53E8000 and
    // the high half 0x019DB1DE.
    std::int64_t value = (static_cast<std::int64_t>(time.tv_sec) + kEpochDifference) * 10000000LL + time.tv_nsec / 100;
    // Times before 1601 would wrap to huge values as unsigned, so they become 0.
    if (value < 0) value = 0;
    auto u = static_cast<std::uint64_t>(value);
    return {static_cast<DWORD>(u & 0xFFFFFFFFu), static_cast<DWORD>(u >> 32)};
}

}  // namespace platform

DWORD GetFileAttributesW(LPCWSTR fileName) {
    using namespace platform;
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD error = 0;
    auto r = LookUpDevicePath(WideView(fileName), &error);
    // The lookup succeeds without setting an error when only the last name is missing, so the code
    // is chosen here.
    if (r && !r->exists) error = ERROR_FILE_NOT_FOUND;
    if (!r || !r->exists) {
        SetLastError(error);
        return INVALID_FILE_ATTRIBUTES;
    }
    // The root has no parent folder on the device whose store could hold an entry for it.
    if (r->isRoot) return FILE_ATTRIBUTE_DIRECTORY;
    return AttributesFromHost(r->info, StoredEntryAttributes(r->folder, r->hostName, r->info));
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD fileAttributes) {
    using namespace platform;
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Taken before the lookup, so that no other holder of the lock can replace the file between
    // finding it and storing its bits.
    DeviceFsLock lock;
    DWORD error = 0;
    auto r = LookUpDevicePath(WideView(fileName), &error);
    if (r && !r->exists) error = ERROR_FILE_NOT_FOUND;
    if (r && r->isRoot) error = ERROR_ACCESS_DENIED;
    if (!r || !r->exists || r->isRoot) {
        SetLastError(error);
        return FALSE;
    }
    return StoreEntryAttributes(r->folder, r->hostName, r->info, fileAttributes) ? TRUE : FALSE;
}
