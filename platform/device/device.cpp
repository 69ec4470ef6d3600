#include "platform/device/device.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>

#include "platform/com/image_components.h"
#include "platform/core/host_text.h"
#include "platform/device/clock.h"

namespace platform {

struct DeviceHolder {
    std::mutex mutex;
    std::unique_ptr<Device> device;
    std::vector<std::unique_ptr<Device>> retired;  // earlier devices stay valid for references taken
    static DeviceHolder& Get() {
        static DeviceHolder holder;
        return holder;
    }
    static std::unique_ptr<Device> Make(std::filesystem::path root, bool temporary) {
        return std::unique_ptr<Device>(new Device(std::move(root), temporary));
    }
    ~DeviceHolder() = default;
};

Device::Device(std::filesystem::path root, bool temporary) : root_(std::move(root)), temporary_(temporary) {}

Device::~Device() {
    if (temporary_) {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
}

bool Device::LayOut(const std::string& readyProfile) {
    std::error_code ec;
    for (const auto& dir : {root_, FsRoot(), RegistryDir(), RunDir(), FsRoot() / "Windows", FsRoot() / "Program Files",
                            FsRoot() / "My Documents", FsRoot() / "Temp"})
        std::filesystem::create_directories(dir, ec);
    const bool isNew = !std::filesystem::exists(ProfilePath());
    if (isNew) {
        Profile p;
        if (!readyProfile.empty())
            if (auto ready = ReadyProfile(readyProfile)) p = *ready;
        WriteHostText(ProfilePath(), FormatProfile(p));
    }
    profile_ = ParseProfile(ReadHostText(ProfilePath()));
    ResetClock(profile_);
    return isNew;
}

void Device::SetProfile(const Profile& profile) {
    profile_ = profile;
    WriteHostText(ProfilePath(), FormatProfile(profile));
    ResetClock(profile_);
    // The profile says which system libraries the device has.
    if (systemLibraries_) InstallImageLibraries();
}

Device& Device::Current() {
    auto& holder = DeviceHolder::Get();
    std::unique_lock lock(holder.mutex);
    if (!holder.device) {
        const char* env = std::getenv("HANDHELD_DEVICE");
        if (env && *env) {
            holder.device = DeviceHolder::Make(std::filesystem::absolute(env), false);
        } else {
            auto dir = std::filesystem::temp_directory_path() / ("zkbd-device-" + std::to_string(getpid()));
            holder.device = DeviceHolder::Make(dir, true);
        }
        bool isNew = holder.device->LayOut({});
        Device& device = *holder.device;
        lock.unlock();
        // A new device gets its system libraries; they need the device itself.
        if (isNew) InstallImageLibraries();
        return device;
    }
    return *holder.device;
}

Device& Device::Open(const std::filesystem::path& root, const std::string& readyProfile, bool systemLibraries) {
    auto& holder = DeviceHolder::Get();
    std::unique_lock lock(holder.mutex);
    if (holder.device) holder.retired.push_back(std::move(holder.device));
    auto absolute = std::filesystem::absolute(root);
    holder.device = DeviceHolder::Make(absolute, false);
    holder.device->systemLibraries_ = systemLibraries;
    bool isNew = holder.device->LayOut(readyProfile);
    setenv("HANDHELD_DEVICE", absolute.c_str(), 1);
    Device& device = *holder.device;
    lock.unlock();
    if (isNew && systemLibraries) InstallImageLibraries();
    return device;
}

}  // namespace platform
