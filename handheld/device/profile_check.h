// A device's profile.ini checked key by key before the device boots, so a
// typing slip in it is named rather than shown as a blank screen.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace handheld {

// Every bad line of FOLDER/profile.ini as "FILE:LINE: KEY=VALUE: must be
// ..."; empty when the profile is fine or there is none yet.
std::vector<std::string> CheckDeviceProfile(const std::filesystem::path& folder);

}  // namespace handheld
