// Installing the keyboard into a device, as the product's installer does:
// the library and the options program under the installation folder, the
// skins, languages and sounds beside them, "InstlDir", and the library's
// registration through its own DllRegisterServer.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace handheld {

struct InstallSource {
    std::filesystem::path library;         // the built ZKBDSVR (host path)
    std::filesystem::path optionsProgram;  // the built ZKbdOpt; empty: none yet
    // Language libraries of the options program ("ZKbdOpt.0407.mui"), put
    // beside it under their own names.
    std::vector<std::filesystem::path> optionsLanguages;
    // The programs outside the keyboard that the options program starts:
    // the updater ("ZUpdate.exe" beside the options program) and the help
    // viewer ("\Windows\PegHelp.exe"); empty: none.
    std::filesystem::path updater;
    std::filesystem::path helpViewer;
    std::filesystem::path dataDir;         // built data with skins/, languages/, sounds/; empty: none
};

struct InstallResult {
    bool ok = false;
    std::string error;            // why it failed, naming the file or call
    std::u16string libraryPath;   // device path of the installed library
};

// The installation folder of the product on the device.
inline constexpr char16_t kInstallFolder[] = u"\\Program Files\\Zantro Keyboard Pro";

// Installs into the current device (platform::Device::Current()). Files
// already there are replaced.
InstallResult InstallKeyboard(const InstallSource& source, std::u16string_view folder = kInstallFolder);

// The host path of a device path of the current device's file system, as
// the device's file calls find it; empty when the device refuses the path
// or the folder that would hold it is missing.
std::filesystem::path HostPathOf(std::u16string_view devicePath);

}  // namespace handheld
