/*
 * Translates between device paths and host paths under the current device's fs folder.
 * ResolveDevicePath splits and checks the text first, then walks down from the root, letting
 * FindEntry match each part against the disk. Both directions resolve links before IsInside
 * compares the result with the root.
 */
#include "platform/core/devicepath.h"

#include <system_error>
#include <vector>

#include "platform/core/utf.h"
#include "platform/core/wstring.h"
#include "platform/device/device.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Separators are not listed because the path has already been split at them.
bool IsNameCharacter(char16_t c) {
    return c >= 0x20 && std::u16string_view(u"<>:\"|?*").find(c) == std::u16string_view::npos;
}

// The entry of folder whose name equals name ignoring case, exact first.
std::optional<fs::path> FindEntry(const fs::path& folder, std::u16string_view name) {
    std::error_code ec;
    fs::path exact = folder / ToUtf8(name);
    // symlink_status looks at the link itself, so a link with no target still counts as an entry.
    if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (EqualsIgnoreCase(FromUtf8(it->path().filename().string()), name)) return it->path();
    }
    return std::nullopt;
}

// Compares whole components, so /d/fs2 is not inside /d/fs although the text begins alike. The
// root counts as inside itself.
bool IsInside(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        // A trailing slash on the root gives an empty last component, which path need not have.
        if (r->empty()) continue;
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

}  // namespace

std::optional<fs::path> ResolveDevicePath(std::u16string_view devicePath, DWORD* error) {
    auto fail = [&](DWORD e) -> std::optional<fs::path> {
        if (error) *error = e;
        return std::nullopt;
    };
    if (devicePath.empty() || (devicePath[0] != u'\\' && devicePath[0] != u'/')) return fail(ERROR_BAD_PATHNAME);
    std::vector<std::u16string_view> parts;
    std::size_t at = 0;
    while (at < devicePath.size()) {
        std::size_t next = devicePath.find_first_of(u"\\/", at);
        if (next == std::u16string_view::npos) next = devicePath.size();
        auto part = devicePath.substr(at, next - at);
        at = next + 1;
        // Doubled and trailing separators vanish: "\Temp\\a.txt" gives Temp and a.txt, and "\"
        // alone gives no parts and so the root.
        if (part.empty()) continue;
        if (part == u"." || part == u"..") return fail(ERROR_BAD_PATHNAME);
        for (char16_t c : part)
            if (!IsNameCharacter(c)) return fail(ERROR_BAD_PATHNAME);
        parts.push_back(part);
    }
    fs::path root = Device::Current().FsRoot();
    fs::path host = root;
    bool found = true;
    for (auto part : parts) {
        std::optional<fs::path> entry = found ? FindEntry(host, part) : std::nullopt;
        if (entry) {
            host = *entry;
        } else {
            // Below a missing part nothing can exist, so the remaining parts are appended without
            // searching.
            found = false;
            host /= ToUtf8(part);
        }
    }
    std::error_code ec;
    // The root is resolved as well, since fs itself may be reached through a link and would then
    // not match a resolved host path.
    fs::path realRoot = fs::weakly_canonical(root, ec);
    fs::path realHost = fs::weakly_canonical(host, ec);
    if (!ec && !IsInside(realHost, realRoot)) return fail(ERROR_ACCESS_DENIED);
    if (error) *error = ERROR_SUCCESS;
    return host;
}

std::optional<std::u16string> DevicePathFromHost(const fs::path& hostPath) {
    std::error_code ec;
    fs::path root = fs::weakly_canonical(Device::Current().FsRoot(), ec);
    fs::path host = fs::weakly_canonical(hostPath, ec);
    if (ec || !IsInside(host, root)) return std::nullopt;
    std::u16string device;
    fs::path relative = host.lexically_relative(root);
    for (const auto& part : relative) {
        // The root relative to itself is ".", which leaves device empty and so returns "\" below.
        if (part.empty() || part == ".") continue;
        device += u'\\';
        device += FromUtf8(part.string());
    }
    return device.empty() ? u"\\" : device;
}

}  // namespace platform
