/*
 * Translates device paths to host paths and back. LookUpDevicePath walks from the device's root
 * one component at a time: FindEntry settles upper and lower case, and LeadsInsideDevice decides
 * whether a link may be followed. HostPathForDevicePath reduces that result to a path, and
 * DevicePathForHostPath goes the other way by comparing components with the root. Nothing here
 * creates files or takes DeviceFsLock, so a caller that acts on a result must hold the lock itself
 * for the answer to stay true.
 */
#include "platform/fs/devicepath.h"

#include <dirent.h>

#include <memory>
#include <vector>

#include "platform/base/utf.h"
#include "platform/device/device.h"
#include "platform/fs/names.h"

namespace platform {

namespace {

// Returns nothing so that it can stand before a comma in a return statement; callers that do not
// want the code pass null.
void Fail(DWORD* error, DWORD code) {
    if (error) *error = code;
}

std::vector<std::u16string_view> SplitDevicePath(std::u16string_view path) {
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    // Runs one step past the end so that the last part is stored without a trailing separator.
    // Empty parts are dropped: "\\Windows\\\\a/" gives "Windows" and "a". The parts are views into
    // path.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == u'\\' || path[i] == u'/') {
            if (i > start) parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

}  // namespace

bool LeadsInsideDevice(const std::filesystem::path& host) {
    std::error_code ec;
    auto root = std::filesystem::canonical(Device::Current().FsRoot(), ec);
    if (ec) return false;
    auto target = std::filesystem::canonical(host, ec);
    if (ec) return false;
    // Comparing whole components keeps a root "/d/fs" from matching "/d/fs2". The root itself
    // counts as inside. Both paths are canonical by now, so links in either have been resolved,
    // and a target that does not exist has already returned false.
    auto [r, t] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    return r == root.end();
}

namespace {

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

// The host name of the entry of folder called name, whatever its case: the
// exact spelling first, then any entry that differs only in case. When the
// exact spelling is there, *haveInfo is set and *exactInfo holds its lstat,
// so that the caller need not look a second time.
std::optional<std::string> FindEntry(const std::filesystem::path& folder, std::u16string_view name,
                                     struct stat* exactInfo, bool* haveInfo) {
    // Trying the exact spelling first avoids reading the folder in the common case, and it picks
    // the right entry when the host has both "A" and "a".
    std::string exact = ToUtf8(name);
    *haveInfo = lstat((folder / exact).c_str(), exactInfo) == 0;
    if (*haveInfo) return exact;
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) return std::nullopt;
    while (auto* entry = readdir(dir.get())) {
        std::u16string deviceName;
        // Passing over names the device cannot see keeps the platform's own files from being found
        // by a scan.
        if (!IsDeviceVisibleName(entry->d_name, &deviceName)) continue;
        if (FileNamesEqual(deviceName, name)) return std::string(entry->d_name);
    }
    return std::nullopt;
}

}  // namespace

bool IsDeviceVisibleName(const std::string& hostName, std::u16string* deviceName) {
    // Bytes that are not UTF-8 do not survive the way to UTF-16 and back, so comparing the result
    // with the original finds them.
    std::u16string name = FromUtf8(hostName);
    // A host name that is not UTF-8 cannot be named on the device.
    if (ToUtf8(name) != hostName || !IsValidFileName(name)) return false;
    if (deviceName) *deviceName = std::move(name);
    return true;
}

// No value means failure, with the code in error. A value with exists false means that only the
// last name is missing: folder is then its existing parent and hostName the spelling to create.
// For "\\Windows\\new.txt" with a host folder "windows", folder ends in "windows" and hostName is
// "new.txt".
std::optional<ResolvedDevicePath> LookUpDevicePath(std::u16string_view devicePath, DWORD* error) {
    if (devicePath.empty()) return Fail(error, ERROR_PATH_NOT_FOUND), std::nullopt;
    // MAX_PATH counts the terminating null, so 259 characters are the longest path taken.
    if (devicePath.size() >= MAX_PATH) return Fail(error, ERROR_FILENAME_EXCED_RANGE), std::nullopt;
    auto parts = SplitDevicePath(devicePath);
    // Every part is checked before the disk is touched, so a bad name gives ERROR_INVALID_NAME
    // even below a folder that does not exist.
    for (auto part : parts)
        if (!IsValidFileName(part)) return Fail(error, ERROR_INVALID_NAME), std::nullopt;

    ResolvedDevicePath r;
    r.folder = Device::Current().FsRoot();
    r.host = r.folder;
    if (parts.empty()) {
        r.isRoot = true;
        r.exists = stat(r.host.c_str(), &r.info) == 0;
        if (!r.exists) return Fail(error, ERROR_PATH_NOT_FOUND), std::nullopt;
        return r;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        struct stat st {};
        bool haveInfo = false;
        auto found = FindEntry(r.host, parts[i], &st, &haveInfo);
        if (!found) {
            if (!last) return Fail(error, ERROR_PATH_NOT_FOUND), std::nullopt;
            r.folder = r.host;
            r.hostName = ToUtf8(parts[i]);
            r.host = r.folder / r.hostName;
            r.givenName = parts[i];
            r.exists = false;
            return r;
        }
        auto next = r.host / *found;
        // A name found by the scan has no lstat result yet, and the entry may have gone since it
        // was read.
        if (!haveInfo && lstat(next.c_str(), &st) != 0) return Fail(error, ERROR_PATH_NOT_FOUND), std::nullopt;
        if (S_ISLNK(st.st_mode)) {
            // From here st describes the target instead of the link, so the folder check below
            // accepts a link to a folder. A link whose target is missing is refused with the same
            // code as one that leads outside.
            if (!LeadsInsideDevice(next) || stat(next.c_str(), &st) != 0)
                return Fail(error, ERROR_ACCESS_DENIED), std::nullopt;
        }
        if (!last && !S_ISDIR(st.st_mode)) return Fail(error, ERROR_PATH_NOT_FOUND), std::nullopt;
        // folder must take the old host before host moves on, so that it always names the parent
        // of the entry just found.
        r.folder = r.host;
        r.host = std::move(next);
        r.hostName = *found;
        r.givenName = parts[i];
        r.info = st;
        r.exists = true;
    }
    return r;
}

std::optional<std::filesystem::path> HostPathForDevicePath(std::u16string_view devicePath, bool mustExist,
                                                           DWORD* error) {
    auto r = LookUpDevicePath(devicePath, error);
    if (!r) return std::nullopt;
    // Without mustExist the path of a missing last name is returned, as needed for a file about to
    // be created.
    if (mustExist && !r->exists) return Fail(error, ERROR_FILE_NOT_FOUND), std::nullopt;
    return r->host;
}

namespace {

std::optional<std::filesystem::path> RelativeInside(const std::filesystem::path& root,
                                                    const std::filesystem::path& path) {
    auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    // A trailing separator on the root shows as one empty component.
    if (r != root.end() && !(std::next(r) == root.end() && r->empty())) return std::nullopt;
    std::filesystem::path rest;
    // Dropping empty components removes a trailing separator. An empty result is not a failure: it
    // means that path is the root itself.
    for (; p != path.end(); ++p)
        if (!p->empty()) rest /= *p;
    return rest;
}

}  // namespace

std::optional<std::u16string> DevicePathForHostPath(const std::filesystem::path& hostPath) {
    std::error_code ec;
    // Compared by text first, which needs no file to exist. Folding "." and ".." beforehand
    // matters, since a ".." could otherwise lead out of a path that seems to start with the root.
    auto root = std::filesystem::absolute(Device::Current().FsRoot(), ec).lexically_normal();
    auto path = std::filesystem::absolute(hostPath, ec).lexically_normal();
    auto rest = RelativeInside(root, path);
    if (!rest) {
        // The same folder may be reached through a link (a temporary folder, say).
        auto realRoot = std::filesystem::weakly_canonical(root, ec);
        auto realPath = std::filesystem::weakly_canonical(path, ec);
        if (!ec) rest = RelativeInside(realRoot, realPath);
    }
    if (!rest) return std::nullopt;
    std::u16string device;
    for (const auto& part : *rest) {
        auto name = FromUtf8(part.string());
        // The platform's own files ("::attributes") have no device path.
        if (!IsValidFileName(name)) return std::nullopt;
        device += u'\\';
        device += name;
    }
    // Nothing was added when the host path is the root, whose device path is a single backslash.
    return device.empty() ? u"\\" : device;
}

}  // namespace platform
