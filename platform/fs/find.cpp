// FindFirstFileW / FindNextFileW / FindClose. A search takes a snapshot of
// the matching entries when it starts, sorted by name with case ignored, so
// its results are the same on every host file system.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/handles.h"
#include "platform/base/lasterror.h"
#include "platform/base/utf.h"
#include "platform/fs/attributes.h"
#include "platform/fs/devicepath.h"
#include "platform/fs/file.h"
#include "platform/fs/names.h"

namespace platform {

namespace {

// The state behind one search handle. FindFirstFileW creates it only with at least one result and
// takes that one itself, so next_ is already 1 when the caller gets the handle.
class FindObject : public KernelObject {
public:
    explicit FindObject(std::vector<WIN32_FIND_DATAW> results) : results_(std::move(results)) {}
    bool Next(WIN32_FIND_DATAW* out) {
        // After the last entry *out is left as it was, and further calls keep returning false.
        if (next_ >= results_.size()) return false;
        *out = results_[next_++];
        return true;
    }

private:
    std::vector<WIN32_FIND_DATAW> results_;
    std::size_t next_ = 0;
};

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

// Puts a plain letter in place of each wildcard and lets IsValidFileName judge the rest: "a*.txt"
// is checked as "ax.txt" and passes, "a:*" as "a:x" and fails. "." and ".." are tested on the
// pattern itself, so "?" stays valid.
bool IsValidPattern(std::u16string_view pattern) {
    std::u16string plain(pattern);
    std::replace(plain.begin(), plain.end(), u'*', u'x');
    std::replace(plain.begin(), plain.end(), u'?', u'x');
    return pattern != u"." && pattern != u".." && IsValidFileName(plain);
}

struct timespec CreationTime(const std::filesystem::path& path, const struct stat& info) {
    struct statx sx {};
    // Not every host file system records a creation time. The mask says whether the field was
    // really filled in; if not, the time of last write stands in for it.
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        return {static_cast<time_t>(sx.stx_btime.tv_sec), static_cast<long>(sx.stx_btime.tv_nsec)};
    return info.st_mtim;
}

WIN32_FIND_DATAW MakeFindData(const std::filesystem::path& path, const std::u16string& name, const struct stat& info,
                              DWORD storedBits) {
    WIN32_FIND_DATAW data{};
    data.dwFileAttributes = AttributesFromHost(info, storedBits);
    data.ftCreationTime = FileTimeFromHost(CreationTime(path, info));
    data.ftLastAccessTime = FileTimeFromHost(info.st_atim);
    data.ftLastWriteTime = FileTimeFromHost(info.st_mtim);
    auto size = S_ISDIR(info.st_mode) ? 0 : static_cast<std::uint64_t>(info.st_size);
    // The size is split into two halves: 5 GiB is 0x140000000, reported as high 1 and low
    // 0x40000000. A folder reports 0, not the size the host gives it.
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    // Only the low 32 bits of the inode number fit, so two entries may share a value on a host
    // with larger numbers.
    data.dwOID = static_cast<DWORD>(info.st_ino);
    // Valid names hold at most 255 characters, so the name always fits.
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), MAX_PATH - 1), data.cFileName);
    return data;
}

// Every visible entry of a folder matching the pattern.
std::vector<WIN32_FIND_DATAW> Search(const std::filesystem::path& folder, std::u16string_view pattern) {
    std::vector<std::pair<std::u16string, WIN32_FIND_DATAW>> found;
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    // A folder that cannot be opened gives an empty result, which FindFirstFileW reports as
    // ERROR_FILE_NOT_FOUND.
    if (!dir) return {};
    AttributeStore store(folder);
    while (auto* entry = readdir(dir.get())) {
        std::u16string name;
        if (!IsDeviceVisibleName(entry->d_name, &name) || !MatchesFilePattern(pattern, name)) continue;
        auto path = folder / entry->d_name;
        struct stat info {};
        // An entry may disappear between readdir and this call; it is left out and the search goes
        // on.
        if (lstat(path.c_str(), &info) != 0) continue;
        // A link is listed only when it leads somewhere inside the device.
        if (S_ISLNK(info.st_mode) && (!LeadsInsideDevice(path) || stat(path.c_str(), &info) != 0)) continue;
        // For a link, info now describes what it leads to, so size, times and inode are those of
        // the target while the name is the link's own.
        found.emplace_back(name, MakeFindData(path, name, info, store.Get(entry->d_name, info.st_ino)));
    }
    // readdir promises no order. FileNameLess also separates names that differ only in case, so
    // their order does not depend on the host either.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return FileNameLess(a.first, b.first); });
    std::vector<WIN32_FIND_DATAW> results;
    results.reserve(found.size());
    for (auto& f : found) results.push_back(f.second);
    return results;
}

}  // namespace

}  // namespace platform

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
    using namespace platform;
    if (!fileName || !findData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto path = WideView(fileName);
    auto cut = path.find_last_of(u"\\/");
    // The folder part keeps its separator, so that "\*.txt" leaves "\" and not an empty path.
    // "\A\*.txt" is cut into "\A\" and "*.txt"; a path without a separator searches the root.
    auto folderPart = cut == std::u16string_view::npos ? std::u16string_view(u"\\") : path.substr(0, cut + 1);
    auto pattern = cut == std::u16string_view::npos ? path : path.substr(cut + 1);
    if (path.size() >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    if (pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (!IsValidPattern(pattern)) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    DWORD error = 0;
    auto folder = LookUpDevicePath(folderPart, &error);
    // The lookup also succeeds for a missing last name or for a file, neither of which can be
    // searched, so both are turned into a failure here.
    if (folder && (!folder->exists || !S_ISDIR(folder->info.st_mode))) error = ERROR_PATH_NOT_FOUND;
    if (!folder || error) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    auto results = Search(folder->host, pattern);
    if (results.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto object = std::make_shared<FindObject>(std::move(results));
    // Cannot fail, because an empty result has already returned above.
    object->Next(findData);
    SetLastError(ERROR_SUCCESS);
    return AddKernelObject(std::move(object));
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData) {
    auto search = platform::GetKernelObject<platform::FindObject>(findFile);
    // The handle is judged first: a bad handle together with a null findData gives
    // ERROR_INVALID_HANDLE.
    if (!search || !findData) {
        SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!search->Next(findData)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE findFile) {
    // The handle has to be found as a FindObject before it may reach CloseHandle; otherwise the
    // call fails and closes nothing.
    if (!platform::GetKernelObject<platform::FindObject>(findFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(findFile);
}
