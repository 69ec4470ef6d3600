/*
 * Feeds a device's profile.ini to platform::ParseProfile and rewrites each message so that it
 * names the file.
 */
#include "handheld/device/profile_check.h"

#include <fstream>
#include <sstream>

#include "platform/device/profile.h"

namespace handheld {

std::vector<std::string> CheckDeviceProfile(const std::filesystem::path& folder) {
    const auto file = folder / "profile.ini";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {file.string() + ": cannot be read"};
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    platform::ParseProfile(text.str(), &errors);
    // "line N: why" becomes "FILE:N: why", as compilers name a place.
    for (auto& e : errors) {
        const std::string prefix = "line ";
        if (e.compare(0, prefix.size(), prefix) == 0) {
            const auto colon = e.find(':');
            e = file.string() + ":" + e.substr(prefix.size(), colon - prefix.size()) + e.substr(colon);
        } else {
            // A message without a line number gets the file name alone.
            e = file.string() + ": " + e;
        }
    }
    return errors;
}

}  // namespace handheld
