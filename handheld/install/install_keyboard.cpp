#include "handheld/install/install_keyboard.h"

#include <system_error>

#include <windows.h>

#include "platform/base/utf.h"
#include "platform/device/device.h"
#include "platform/device/journal.h"
#include "platform/fs/devicepath.h"

namespace handheld {
namespace {

namespace fs = std::filesystem;

using RegisterProc = HRESULT (*)();

// Data folders of a build and their names on the device.
struct DataFolder {
    const char* built;
    const char* installed;
};
constexpr DataFolder kDataFolders[] = {{"skins", "Skins"}, {"languages", "Languages"}, {"sounds", "Sounds"}};

bool CopyFile(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        *error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool CopyFolder(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    fs::create_directories(to, ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        *error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool WriteInstallFolder(std::u16string_view folder, std::string* error) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zantro Keyboard Pro", 0, nullptr, 0, 0, nullptr, &key,
                        &disposition) != ERROR_SUCCESS) {
        *error = "cannot create the key Software\\Apps\\Zantro Keyboard Pro";
        return false;
    }
    const std::u16string text(folder);
    const LONG result = RegSetValueExW(key, u"InstlDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) *error = "cannot write InstlDir";
    return result == ERROR_SUCCESS;
}

bool RegisterLibrary(const std::u16string& devicePath, std::string* error) {
    HMODULE library = LoadLibraryW(devicePath.c_str());
    if (!library) {
        *error = "cannot load " + platform::ToUtf8(devicePath) + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    auto registerServer = reinterpret_cast<RegisterProc>(GetProcAddressW(library, u"DllRegisterServer"));
    const HRESULT hr = registerServer ? registerServer() : E_FAIL;
    FreeLibrary(library);
    if (FAILED(hr)) *error = "DllRegisterServer of " + platform::ToUtf8(devicePath) + " failed";
    return SUCCEEDED(hr);
}

}  // namespace

fs::path HostPathOf(std::u16string_view devicePath) {
    // Each folder is the one the device finds, whatever its case; a name
    // not there yet keeps the case given.
    fs::path path = platform::Device::Current().FsRoot();
    std::u16string prefix;
    std::u16string part;
    auto append = [&](const std::u16string& name) {
        if (name.empty()) return;
        prefix += u"\\" + name;
        DWORD error = 0;
        if (auto found = platform::HostPathForDevicePath(prefix, true, &error))
            path = *found;
        else
            path /= platform::ToUtf8(name);
    };
    for (char16_t c : devicePath) {
        if (c == u'\\') {
            append(part);
            part.clear();
        } else {
            part += c;
        }
    }
    append(part);
    return path;
}

InstallResult InstallKeyboard(const InstallSource& source, std::u16string_view folder) {
    InstallResult result;
    const std::u16string base(folder);
    const fs::path hostBase = HostPathOf(base);
    result.libraryPath = base + u"\\ZKBDSVR.dll";
    if (!CopyFile(source.library, hostBase / "ZKBDSVR.dll", &result.error)) return result;
    if (!source.optionsProgram.empty()) {
        if (!CopyFile(source.optionsProgram, hostBase / "ZKbdOpt.exe", &result.error)) return result;
        std::error_code ec;
        fs::permissions(hostBase / "ZKbdOpt.exe", fs::perms::owner_exec | fs::perms::group_exec, fs::perm_options::add,
                        ec);
    }
    if (!source.dataDir.empty()) {
        for (const DataFolder& data : kDataFolders) {
            const fs::path from = source.dataDir / data.built;
            if (fs::is_directory(from) && !CopyFolder(from, hostBase / data.installed, &result.error)) return result;
        }
    }
    if (!WriteInstallFolder(base, &result.error)) return result;
    if (!RegisterLibrary(result.libraryPath, &result.error)) return result;
    platform::JournalWrite("install", {{"folder", base}, {"library", result.libraryPath}});
    result.ok = true;
    return result;
}

}  // namespace handheld
