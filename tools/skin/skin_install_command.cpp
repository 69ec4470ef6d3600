// zkbd-tool skin install SKIN --device DIR: puts a built skin (a folder or a
// .zpk package) into the Skins folder of a handheld's device, after every
// check of skin check, so that the keyboard there can show it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/registry_key.h"
#include "platform/base/utf.h"
#include "platform/device/device.h"
#include "platform/fs/devicepath.h"
#include "tools/device/tool_device.h"
#include "tools/skin/installed_skin.h"
#include "tools/skin/skin_commands.h"

namespace {

namespace fs = std::filesystem;

const char kVerb[] = "skin install";

// The device's Skins folder on the host, or empty with the reason.
fs::path SkinsFolder(const fs::path& device, std::string* error) {
    platform::Device::Open(fs::absolute(device), "", false);
    WCHAR install[MAX_PATH];
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zantro Keyboard Pro", u"InstlDir", install, MAX_PATH)) {
        *error = "the keyboard is not installed on this device (handheld --install --device DIR installs it)";
        return {};
    }
    const std::u16string skins = std::u16string(install) + u"\\Skins";
    CreateDirectoryW(skins.c_str(), nullptr);
    DWORD code = 0;
    const auto host = platform::HostPathForDevicePath(skins, true, &code);
    if (!host) {
        *error = "the device has no folder " + platform::ToUtf8(skins) + " (error " + std::to_string(code) + ")";
        return {};
    }
    return *host;
}

// Copies beside the old one first, then swaps, so a failed copy leaves the
// installed skin as it was.
bool Place(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    const fs::path fresh = to.parent_path() / (".installing-" + to.filename().string());
    fs::remove_all(fresh, ec);
    if (fs::is_directory(from)) {
        fs::create_directories(fresh, ec);
        for (const auto& entry : fs::directory_iterator(from, ec)) {
            if (!entry.is_regular_file() || entry.is_symlink()) continue;  // a skin is plain files
            fs::copy_file(entry.path(), fresh / entry.path().filename(), ec);
            if (ec) break;
        }
    } else {
        fs::copy_file(from, fresh, ec);
    }
    if (!ec) {
        fs::remove_all(to, ec);
        if (!ec) fs::rename(fresh, to, ec);
    }
    if (ec) {
        *error = "cannot copy to " + to.string() + ": " + ec.message();
        fs::remove_all(fresh, ec);
        return false;
    }
    return true;
}

}  // namespace

int RunSkinInstall(const ToolArgs& args) {
    std::string skin, device;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--device") {
            if (i + 1 >= args.size()) return SkinUsageError(kVerb, "--device needs the device folder");
            device = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            return SkinUsageError(kVerb, "unknown option " + args[i]);
        } else if (skin.empty()) {
            skin = args[i];
        } else {
            return SkinUsageError(kVerb, "one skin only (" + args[i] + ")");
        }
    }
    if (skin.empty() || device.empty())
        return SkinUsageError(kVerb, skin.empty() ? "missing the skin" : "missing --device DIR");
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(device) / "profile.ini", ec))
        return ToolFail(kVerb, device,
                        "is not a handheld's device (it has no profile.ini); boot one first: handheld --device " + device);
    fs::path clean = fs::path(skin).lexically_normal();
    if (!clean.has_filename()) clean = clean.parent_path();
    {
        // The checks of skin check, on the tool's own device.
        skintool::ToolDevice checking;
        std::u16string name;
        std::string error;
        if (!checking.InstallSkin(skin, name, error)) return ToolFail(kVerb, skin, error);
        if (!skintool::IsReadablePackageOrFolder(name, error)) return ToolFail(kVerb, skin, error);
        if (const int count = CheckInstalledSkin(kVerb, skin, name))
            return ToolFail(kVerb, skin, std::to_string(count) + " problem(s) to fix; nothing installed");
    }
    std::string error;
    const fs::path skins = SkinsFolder(device, &error);
    if (skins.empty()) return ToolFail(kVerb, device, error);
    const fs::path target = skins / clean.filename();
    if (!Place(skin, target, &error)) return ToolFail(kVerb, skin, error);
    const std::string name = fs::is_directory(clean) ? clean.filename().string() : clean.stem().string();
    std::printf("installed %s as the skin %s in %s\n", skin.c_str(), name.c_str(), target.string().c_str());
    // The device reads a skin's files from its folder before its package.
    if (!fs::is_directory(clean) && fs::is_directory(skins / name, ec))
        std::fprintf(stderr, "zkbd-tool: %s: %s: warning: the device also has the folder %s, whose files come first\n",
                     kVerb, skin.c_str(), (skins / name).string().c_str());
    std::printf("pick it on the options' Skin page, or start a script with: set Skin %s\n", name.c_str());
    return 0;
}
