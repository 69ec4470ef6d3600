/*
 * Turns a host folder into a claimed device, or explains in words why it cannot be one.
 * ClaimDeviceFolder first inspects the folder without changing it, then makes run/ in it, takes
 * the lock with LockDevice and, when asked for a fresh device, clears it with Empty. That order
 * must stay: LockDevice needs run/ to exist, and Empty may run only once the lock is held.
 */
#include "handheld/device/device_folder.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

namespace handheld {
namespace {

namespace fs = std::filesystem;

// What std::error_code says, as the rest of a sentence.
std::string Words(const std::error_code& ec) {
    std::string text = ec.message();
    // The text follows a colon, so "No such file" becomes "no such file". The cast matters because
    // tolower is undefined for a negative char.
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// Directory order is unspecified, so sorting keeps the message the same from run to run. Six names
// a to f give "a, b, c, d and 2 more".
std::string Listed(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    constexpr std::size_t kShown = 4;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) text += (i ? ", " : "") + names[i];
    if (names.size() > kShown) text += " and " + std::to_string(names.size() - kShown) + " more";
    return text;
}

// Empties a device under its lock: everything but the lock file goes.
bool Empty(const fs::path& folder, const fs::path& lockFile, std::string* error) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // run/ is entered rather than removed: deleting the lock file would leave our lock on an
        // unlinked file, and another process could create and lock a new one.
        if (entry.path().filename() == "run") {
            for (const auto& inner : fs::directory_iterator(entry.path(), ec))
                if (inner.path() != lockFile) fs::remove_all(inner.path(), ec);
        } else {
            fs::remove_all(entry.path(), ec);
        }
        if (ec) break;
    }
    if (ec) *error = "cannot empty the device " + folder.string() + ": " + Words(ec);
    return !ec;
}

}  // namespace

std::optional<ClaimedDevice> ClaimDeviceFolder(const fs::path& folder, bool fresh, std::string* error) {
    std::error_code ec;
    const auto status = fs::status(folder, ec);
    bool isNew = false;
    // A status that could not be read also counts as not existing, so the error code separates a
    // truly missing folder from, say, a path that runs through a file.
    if (!fs::exists(status)) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            *error = "cannot use " + folder.string() + " as a device: " + Words(ec);
            return std::nullopt;
        }
        isNew = true;
    } else if (!fs::is_directory(status)) {
        *error = folder.string() + (fs::is_regular_file(status) ? " is a file" : " is not a folder") +
                 ", not a device folder";
        return std::nullopt;
    } else {
        std::vector<std::string> strangers;
        bool hasProfile = false;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (name == "profile.ini") hasProfile = true;
            // A lock left by a handheld that never got further.
            else if (name != "run") strangers.push_back(name);
        }
        // A folder that cannot be opened yields no entries, so without this check it would pass
        // for an empty one and be taken as new.
        if (ec) {
            *error = "cannot use " + folder.string() + " as a device: " + Words(ec);
            return std::nullopt;
        }
        if (!hasProfile && !strangers.empty()) {
            *error = folder.string() + " is not a device (it has no profile.ini) and not empty: it holds " +
                     Listed(strangers) + "; a new device is made only in an empty or missing folder";
            return std::nullopt;
        }
        // What gets here without a profile is empty or holds just run/.
        isNew = !hasProfile;
    }
    fs::create_directories(folder / "run", ec);
    if (ec) {
        *error = "cannot use " + folder.string() + " as a device: " + Words(ec);
        return std::nullopt;
    }
    auto lock = LockDevice(folder, error);
    if (!lock) return std::nullopt;
    if (fresh && !isNew) {
        if (!Empty(folder, lock->File(), error)) return std::nullopt;
        isNew = true;
    }
    // The lock moves into the result and lasts as long as its new owner. On the failed return
    // above, its destructor lets go of it.
    return ClaimedDevice{folder, isNew, std::move(*lock)};
}

}  // namespace handheld
