#include "platform/setup/system_libraries.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/device/device.h"
#include "platform/registry/registry.h"

namespace platform {

namespace {

constexpr const char16_t* kImagingClassKey = u"CLSID\\{327ABDA8-072B-11D3-9D7B-0000F81EF32E}";

// The folder of the platform library itself: an installed tree keeps the
// component libraries beside it.
std::filesystem::path PlatformLibraryDir() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&InstallImagingComponent), &info) || !info.dli_fname) return {};
    return std::filesystem::path(info.dli_fname).parent_path();
}

// Where the build put the libraries; ZKBD_COMPONENT_DIR in the environment
// points elsewhere, and an installed platform library finds them beside it.
std::filesystem::path ComponentDir() {
    if (const char* dir = std::getenv("ZKBD_COMPONENT_DIR"); dir && *dir) return dir;
    std::error_code ec;
    if (const auto beside = PlatformLibraryDir(); !beside.empty() && std::filesystem::exists(beside / "imaging.dll", ec))
        return beside;
#ifdef ZKBD_COMPONENT_DIR
    return ZKBD_COMPONENT_DIR;
#else
    return {};
#endif
}

bool Place(const char* fileName, bool wanted) {
    std::error_code ec;
    const auto target = Device::Current().FsRoot() / "Windows" / fileName;
    if (!wanted) {
        // The error code is not looked at: a library that was never there is no failure.
        std::filesystem::remove(target, ec);
        return true;
    }
    const auto source = ComponentDir() / fileName;
    std::filesystem::create_directories(target.parent_path(), ec);
    // A running program may have the old copy mapped: the new one takes its
    // name by rename and never overwrites it in place.
    const auto temporary = target.parent_path() / (std::string(".") + fileName + ".new");
    // The temporary copy lies in the target's own folder, so the rename stays within one file
    // system. A leftover from an interrupted run is overwritten.
    std::filesystem::copy_file(source, temporary, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return false;
    std::filesystem::rename(temporary, target, ec);
    if (ec) std::filesystem::remove(temporary, ec);
    return !ec;
}

}  // namespace

bool InstallImagingComponent() {
    const bool wanted = Device::Current().profile().imaging;
    // The file comes before the registry, so a library that could not be copied is not registered.
    if (!Place("imaging.dll", wanted)) return false;
    const std::u16string classKey = kImagingClassKey;
    if (!wanted) {
        RegDeleteKeyW(HKEY_CLASSES_ROOT, reinterpret_cast<LPCWSTR>(classKey.c_str()));
        return true;
    }
    const std::u16string serverKey = classKey + u"\\InProcServer32";
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, reinterpret_cast<LPCWSTR>(serverKey.c_str()), 0, nullptr, 0, 0, nullptr,
                        &key, &disposition) != ERROR_SUCCESS)
        return false;
    static const char16_t path[] = u"\\Windows\\imaging.dll";
    // The null name sets the key's default value. The size is in bytes with the terminator: 20
    // characters and the null make 42.
    const LONG rc = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool InstallImgdecmp() { return Place("imgdecmp.dll", Device::Current().profile().imgdecmp); }

bool InstallImageLibraries() {
    // The result is kept in a variable first so that imgdecmp.dll is still tried when the imaging
    // component fails.
    const bool imaging = InstallImagingComponent();
    return InstallImgdecmp() && imaging;
}

bool InstallMailComposer() { return Place("cemapi.dll", true); }

bool SetUpDevice() {
    // One set-up at a time, so that two threads never copy the same library.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    Device& device = Device::Current();
    // Read under the lock, so a thread that waited for another's successful set-up finds nothing
    // due and copies nothing.
    if (!device.SystemLibrariesDue()) return true;
    const bool installed = InstallImageLibraries() && InstallMailComposer();
    if (installed) device.SetSystemLibrariesDue(false);
    return installed;
}

}  // namespace platform
