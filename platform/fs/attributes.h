// File attributes. Read-only of a file is its host write permission
// (S_IWUSR), so the host sees it too. Hidden, system and archive (and
// read-only of a folder) live in a small store in each folder, the file
// "::attributes" — a name no device path can spell, so it is never listed
// or opened. Each line is "<hex attributes> <inode> <host name>"; an entry
// counts only while the name still has that inode, so a file that was
// removed behind the platform's back leaves nothing to a new file of the
// same name. The store is rewritten whole (temporary file, then rename)
// under DeviceFsLock.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/base/types.h"
#include "platform/fs/file.h"

namespace platform {

// The bits that the store keeps.
constexpr DWORD kStoredAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                    FILE_ATTRIBUTE_ARCHIVE;

class AttributeStore {
public:
    explicit AttributeStore(std::filesystem::path folder);
    DWORD Get(const std::string& hostName, ino_t inode) const;
    // Bits outside kStoredAttributes are dropped; 0 removes the entry.
    void Set(const std::string& hostName, ino_t inode, DWORD bits);
    // Writes the store back (drops entries of names that are gone).
    bool Save();

private:
    struct Entry {
        ino_t inode;
        DWORD bits;
    };
    std::filesystem::path folder_;
    std::map<std::string, Entry> entries_;
};

// Host name of the store inside each folder; names of the platform's own
// files there start with "::".
inline constexpr const char* kAttributeStoreName = "::attributes";
bool IsPlatformFileName(const std::string& hostName);

// What GetFileAttributesW reports for an entry whose stored bits are given.
DWORD AttributesFromHost(const struct stat& info, DWORD storedBits);

// The stored bits of one entry; stores new ones (read-only of a file goes to
// its permission bits). The caller holds DeviceFsLock for StoreEntryAttributes.
DWORD StoredEntryAttributes(const std::filesystem::path& folder, const std::string& hostName, const struct stat& info);
bool StoreEntryAttributes(const std::filesystem::path& folder, const std::string& hostName, const struct stat& info,
                          DWORD attributes);

FILETIME FileTimeFromHost(const struct timespec& time);

}  // namespace platform
