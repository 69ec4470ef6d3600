/*
 * Copies a built keyboard into the current device and registers it there. InstallKeyboard makes
 * the folder with MakeInstallFolder, copies library, programs and data by host path, writes the
 * registry keys, and last loads the library by its device path to run its DllRegisterServer. The
 * files must therefore be in place before registration. The first step that fails ends the run
 * with its message in the result, and what was copied until then stays on the device.
 */
#include "handheld/install/install_keyboard.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>

#include <windows.h>

#include "handheld/install/damaged_classes.h"
#include "keyboard/files/keyboard_contract.h"
#include "platform/base/utf.h"
#include "platform/device/device.h"
#include "platform/device/journal.h"
#include "platform/fs/devicepath.h"

namespace handheld {
namespace {

namespace fs = std::filesystem;

using RegisterProc = HRESULT (*)();

// Data folders of a build, their names on the device and the kinds of file
// the keyboard reads from them. A build's data folder is also the build
// system's own folder, so everything else in it stays behind.
struct DataFolder {
    const char* built;
    const char* installed;
    // Lower case and with the dot, because HasExtension lowers just the file's side. The list does
    // not own its strings' array; that lives on here because kDataFolders is a namespace-scope
    // constant.
    std::initializer_list<const char*> extensions;
    bool skinFolders;  // folders holding a Skin.ini, copied whole
};
const DataFolder kDataFolders[] = {{"skins", "Skins", {".zpk"}, true},
                                   {"languages", "Languages", {".map", ".ini"}, false},
                                   {"sounds", "Sounds", {".wav"}, false}};

bool CopyFile(const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    // This overwrites the error from making the parent folder. If the parent is missing, the copy
    // itself fails and is reported.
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
    // Merges into a folder that is already there: files of the same name are replaced, while files
    // the source does not have remain.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        *error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool HasExtension(const fs::path& file, std::initializer_list<const char*> extensions) {
    // "Blue.ZPK" gives ".zpk" after the loop below. A file named just ".zpk" has no extension by
    // the rules of std::filesystem and does not match.
    std::string extension = file.extension().string();
    for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* wanted : extensions)
        if (extension == wanted) return true;
    return false;
}

// The files of one data folder that the keyboard reads.
bool CopyData(const DataFolder& data, const fs::path& from, const fs::path& to, std::string* error) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) {
        *error = "cannot make " + to.string() + ": " + ec.message();
        return false;
    }
    // Looks at the top level alone; a folder is either copied whole as a skin or passed over.
    for (const auto& item : fs::directory_iterator(from, ec)) {
        const fs::path& path = item.path();
        if (item.is_regular_file() && HasExtension(path, data.extensions)) {
            if (!CopyFile(path, to / path.filename(), error)) return false;
        } else if (data.skinFolders && item.is_directory() && fs::is_regular_file(path / "Skin.ini")) {
            if (!CopyFolder(path, to / path.filename(), error)) return false;
        }
    }
    // The loop body leaves ec alone, so an error here comes from opening the folder, in which case
    // the loop ran zero times.
    if (ec) {
        *error = "cannot read " + from.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool CopyProgram(const fs::path& from, const fs::path& to, std::string* error) {
    if (!CopyFile(from, to, error)) return false;
    std::error_code ec;
    // Adds to the bits the copy already has, so the other permissions stay as they are.
    fs::permissions(to, fs::perms::owner_exec | fs::perms::group_exec, fs::perm_options::add, ec);
    return true;
}

bool WriteInstallFolder(std::u16string_view folder, std::string* error) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, nullptr, 0, 0, nullptr, &key,
                        &disposition) != ERROR_SUCCESS) {
        *error = "cannot create the key Software\\Apps\\Zantro Keyboard Pro";
        return false;
    }
    // The view need not end in a zero, but the registry call needs a string that does, hence the
    // copy.
    const std::u16string text(folder);
    // The size is in bytes and includes the closing zero: the default folder has 34 characters, so
    // (34 + 1) * 2 = 70 bytes.
    const LONG result = RegSetValueExW(key, kInstallFolderValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    // Closed before the result is looked at, so a failed write does not leak the key, and the
    // handle variable is free for the second key below.
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        *error = "cannot write InstlDir";
        return false;
    }
    // The Fx page stores its texts only in a key the installation made.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKeyboardFxKey, 0, nullptr, 0, 0, nullptr, &key,
                        &disposition) != ERROR_SUCCESS) {
        *error = "cannot create the key Software\\Zantro\\Keyboard\\Fx";
        return false;
    }
    // Nothing is written into this key; that it exists is enough.
    RegCloseKey(key);
    return true;
}

bool RegisterLibrary(const std::u16string& devicePath, std::string* error) {
    HMODULE library = LoadLibraryW(devicePath.c_str());
    if (!library) {
        *error = "cannot load " + platform::ToUtf8(devicePath) + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    auto registerServer = reinterpret_cast<RegisterProc>(GetProcAddressW(library, u"DllRegisterServer"));
    // A library that lacks the export counts as a failed registration.
    const HRESULT hr = registerServer ? registerServer() : E_FAIL;
    // registerServer points into the library and must not be called after this.
    FreeLibrary(library);
    if (FAILED(hr)) {
        // Asked only after a failure, to add the cause when the class store is damaged; otherwise
        // the message ends at "failed".
        const std::string damaged = DamagedClassesAdvice();
        *error = "DllRegisterServer of " + platform::ToUtf8(devicePath) + " failed" +
                 (damaged.empty() ? std::string() : ": " + damaged);
    }
    return SUCCEEDED(hr);
}

// Makes the installation folder and the folders above it through the
// device's file calls, so each is the one the device finds whatever its case
// and no name leads out of the device; its host path, or nothing.
std::optional<fs::path> MakeInstallFolder(std::u16string_view folder, std::string* error) {
    std::u16string prefix;
    std::size_t start = 0;
    while (start < folder.size()) {
        std::size_t end = folder.find(u'\\', start);
        if (end == std::u16string_view::npos) end = folder.size();
        // Empty parts, from the leading backslash or a doubled one, are skipped. The default
        // folder thus makes "\Program Files" first and then "\Program Files\Zantro Keyboard Pro".
        if (end > start) {
            prefix += u"\\";
            prefix += folder.substr(start, end - start);
            // Failing here because the folder is there already is fine; any
            // other failure shows when the whole path is looked up.
            CreateDirectoryW(prefix.c_str(), nullptr);
        }
        // After the last part this is one past the size, which ends the loop.
        start = end + 1;
    }
    DWORD code = 0;
    auto host = platform::HostPathForDevicePath(folder, true, &code);
    if (!host) *error = "cannot make the folder " + platform::ToUtf8(folder) + " (error " + std::to_string(code) + ")";
    return host;
}

}  // namespace

fs::path HostPathOf(std::u16string_view devicePath) {
    DWORD error = 0;
    auto host = platform::HostPathForDevicePath(devicePath, false, &error);
    return host ? *host : fs::path();
}

InstallResult InstallKeyboard(const InstallSource& source, std::u16string_view folder) {
    // ok starts out false, so each early return below reports failure by itself.
    InstallResult result;
    const std::u16string base(folder);
    const auto madeBase = MakeInstallFolder(base, &result.error);
    if (!madeBase) return result;
    const fs::path& hostBase = *madeBase;
    // Set before anything is copied, so a failed result can carry it too; callers must go by ok.
    result.libraryPath = base + u"\\ZKBDSVR.dll";
    if (!CopyFile(source.library, hostBase / "ZKBDSVR.dll", &result.error)) return result;
    // An empty path means the build has no such program, and the step is skipped, not failed. The
    // same holds for the updater, the help viewer and the data.
    if (!source.optionsProgram.empty() && !CopyProgram(source.optionsProgram, hostBase / "ZKbdOpt.exe", &result.error))
        return result;
    for (const fs::path& library : source.optionsLanguages)
        if (!CopyFile(library, hostBase / library.filename(), &result.error)) return result;
    if (!source.updater.empty() && !CopyProgram(source.updater, hostBase / "ZUpdate.exe", &result.error)) return result;
    if (!source.helpViewer.empty()) {
        // Unlike the installation folder, \Windows is looked up and not made; a device without it
        // fails the install when there is a help viewer to copy.
        const fs::path windows = HostPathOf(u"\\Windows");
        if (windows.empty()) {
            result.error = "the device has no \\Windows folder";
            return result;
        }
        if (!CopyProgram(source.helpViewer, windows / "PegHelp.exe", &result.error)) return result;
    }
    if (!source.dataDir.empty()) {
        for (const DataFolder& data : kDataFolders) {
            const fs::path from = source.dataDir / data.built;
            // A build without one of the data folders is accepted, and that folder is then not
            // made on the device.
            if (fs::is_directory(from) && !CopyData(data, from, hostBase / data.installed, &result.error))
                return result;
        }
    }
    if (!WriteInstallFolder(base, &result.error)) return result;
    if (!RegisterLibrary(result.libraryPath, &result.error)) return result;
    // Written after every step has succeeded, so an "install" line in the journal stands for a
    // complete installation.
    platform::JournalWrite("install", {{"folder", base}, {"library", result.libraryPath}});
    result.ok = true;
    return result;
}

}  // namespace handheld
