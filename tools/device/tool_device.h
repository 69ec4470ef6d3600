// zkbd-tool reads skins and packages the way the system does, through the
// device platform. It therefore lays out a private device in a temporary
// folder (never the device named by HANDHELD_DEVICE), copies the host files
// it was given into that device's file system, and removes it at the end.
#pragma once

#include <filesystem>
#include <string>

namespace skintool {

class ToolDevice {
public:
    // profile: a ready profile name such as "480x640", or empty for the default.
    explicit ToolDevice(const std::string& profile = {});
    ~ToolDevice();
    ToolDevice(const ToolDevice&) = delete;
    ToolDevice& operator=(const ToolDevice&) = delete;

    // Copies a host file to the device path "\" + name; returns the device path.
    std::u16string PlaceFile(const std::filesystem::path& host, const std::string& name, std::string& error);

    // Installs a host skin folder or .zpk under the installation folder's
    // \Skins and points the registry's "InstlDir" at it; gives the skin's name.
    bool InstallSkin(const std::filesystem::path& host, std::u16string& skinName, std::string& error);

private:
    std::filesystem::path root_;
};

}  // namespace skintool
