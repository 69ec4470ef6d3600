/*
 * Keeps a throwaway device in a temporary folder for as long as a ToolDevice lives. The
 * constructor empties the folder, opens the device there and installs the image libraries; the
 * destructor deletes it all. PlaceFile and InstallSkin copy host files below the fs folder of that
 * root, and InstallSkin then records the installation folder in the device's registry.
 */
#include "tools/device/tool_device.h"

#include <unistd.h>

#include <system_error>

#include "platform/setup/system_libraries.h"
#include "platform/base/utf.h"
#include "platform/device/device.h"
#include "platform/include/windows.h"
#include "keyboard/files/keyboard_contract.h"

namespace skintool {

namespace {

// The device's name for the folder whose Skins subfolder InstallSkin fills on the host; change
// both together.
const char16_t kInstallFolder[] = u"\\Program Files\\Zantro Keyboard Pro";

bool SetInstallFolder(std::string& error) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                        &key, &disposition) != ERROR_SUCCESS) {
        error = "cannot write the device registry";
        return false;
    }
    // sizeof gives the length in bytes with the terminating zero, as REG_SZ data expects.
    LONG result = RegSetValueExW(key, kInstallFolderValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(kInstallFolder),
                                 sizeof kInstallFolder);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) error = "cannot write the device registry";
    return result == ERROR_SUCCESS;
}

}  // namespace

ToolDevice::ToolDevice(const std::string& profile) {
    // The process id keeps tools running side by side apart. Two objects in one process would
    // share the folder, so only one may live at a time.
    root_ = std::filesystem::temp_directory_path() / ("zkbd-tool-" + std::to_string(getpid()));
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    platform::Device::Open(root_, profile);
    // Skins are decoded by the device's image libraries, as on a real device.
    platform::InstallImageLibraries();
}

ToolDevice::~ToolDevice() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

std::u16string ToolDevice::PlaceFile(const std::filesystem::path& host, const std::string& name, std::string& error) {
    std::error_code ec;
    std::filesystem::path target = root_ / "fs" / name;
    std::filesystem::create_directories(target.parent_path(), ec);
    // Overwrites the error code of create_directories; a folder that could not be made shows up as
    // a failed copy here.
    std::filesystem::copy_file(host, target, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    return u"\\" + platform::FromUtf8(name);
}

bool ToolDevice::InstallSkin(const std::filesystem::path& host, std::u16string& skinName, std::string& error) {
    std::error_code ec;
    std::filesystem::path skins = root_ / "fs" / "Program Files" / "Zantro Keyboard Pro" / "Skins";
    std::filesystem::create_directories(skins, ec);
    std::filesystem::path clean = host.lexically_normal();
    // A trailing slash leaves an empty file name: "skins/Blue/" becomes "skins/Blue", whose file
    // name is "Blue".
    if (!clean.has_filename()) clean = clean.parent_path();
    if (std::filesystem::is_directory(host, ec)) {
        skinName = platform::FromUtf8(clean.filename().string());
        std::filesystem::copy(host, skins / clean.filename(), std::filesystem::copy_options::recursive, ec);
    } else if (std::filesystem::is_regular_file(host, ec)) {
        std::string extension = clean.extension().string();
        if (extension != ".zpk" && extension != ".ZPK") {
            error = "is neither a skin folder nor a .zpk package";
            return false;
        }
        // "Blue.zpk" gives the skin name "Blue", while the copied file keeps its extension.
        skinName = platform::FromUtf8(clean.stem().string());
        std::filesystem::copy_file(host, skins / clean.filename(), ec);
    } else {
        error = "does not exist";
        return false;
    }
    if (ec) {
        error = ec.message();
        return false;
    }
    // The registry is written only once the copy has succeeded.
    return SetInstallFolder(error);
}

}  // namespace skintool
