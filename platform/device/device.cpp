#include "platform/device/device.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>

#include "platform/base/host_text.h"
#include "platform/device/clock.h"
#include "platform/device/faults.h"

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
        // The constructor is private, so std::make_unique cannot reach it; the holder can, as a
        // friend.
        return std::unique_ptr<Device>(new Device(std::move(root), temporary));
    }
    // Nothing found after the device is gone at exit.
    ~DeviceHolder() { Device::current_.store(nullptr); }
};

std::atomic<Device*> Device::current_{nullptr};

Device::Device(std::filesystem::path root, bool temporary) : root_(std::move(root)), temporary_(temporary) {}

Device::~Device() {
    if (temporary_) {
        std::error_code ec;
        // Only a temporary device deletes its folder. The error code keeps a failed removal from
        // throwing out of the destructor.
        std::filesystem::remove_all(root_, ec);
    }
}

// Runs with the holder's mutex held, so nothing called here may ask for Device::Current() before
// the first device is published; it would wait for itself.
bool Device::LayOut(const std::string& readyProfile) {
    std::error_code ec;
    for (const auto& dir : {root_, FsRoot(), RegistryDir(), RunDir(), FsRoot() / "Windows", FsRoot() / "Program Files",
                            FsRoot() / "My Documents", FsRoot() / "Temp"})
        std::filesystem::create_directories(dir, ec);
    // A missing profile.ini is what marks a device as new. The folders are created either way,
    // which fills gaps in an existing device.
    const bool isNew = !std::filesystem::exists(ProfilePath());
    if (isNew) {
        Profile p;
        if (!readyProfile.empty())
            if (auto ready = ReadyProfile(readyProfile)) p = *ready;
        WriteHostText(ProfilePath(), FormatProfile(p));
    }
    // Read back even when just written, so new and existing devices get their profile through the
    // same parser.
    profile_ = ParseProfile(ReadHostText(ProfilePath()));
    ResetClock(profile_);
    return isNew;
}

void Device::SetProfile(const Profile& profile) {
    profile_ = profile;
    WriteHostText(ProfilePath(), FormatProfile(profile));
    ResetClock(profile_);
    // Counts made under the old profile would otherwise bring the new profile's faults too early.
    ResetFaultCounts();
    // The profile says which system libraries the device has; the set-up
    // step brings them in line.
    if (systemLibraries_) systemLibrariesDue_ = true;
}

void Device::SetScreenSize(int width, int height) {
    profile_.screenWidth = width;
    profile_.screenHeight = height;
    // Only the two sides change: the user's comments and keys stay.
    WriteHostText(ProfilePath(), SetProfileKeys(ReadHostText(ProfilePath()), {{"ScreenWidth", std::to_string(width)},
                                                                              {"ScreenHeight", std::to_string(height)}}));
}

void Device::FollowScreenSize(int width, int height) {
    profile_.screenWidth = width;
    profile_.screenHeight = height;
}

Device& Device::Current() {
    // Found once; later calls only read the pointer, so any section may ask
    // for the device from under its own lock.
    if (Device* device = current_.load(std::memory_order_acquire)) return *device;
    auto& holder = DeviceHolder::Get();
    std::lock_guard lock(holder.mutex);
    // Checked again under the lock, as another thread may have opened the device while this one
    // waited.
    if (!holder.device) {
        const char* env = std::getenv("HANDHELD_DEVICE");
        if (env && *env) {
            holder.device = DeviceHolder::Make(std::filesystem::absolute(env), false);
        } else {
            // The process id keeps the private devices of processes running side by side apart.
            auto dir = std::filesystem::temp_directory_path() / ("zkbd-device-" + std::to_string(getpid()));
            holder.device = DeviceHolder::Make(dir, true);
        }
        // A new device still needs its system libraries: the set-up step
        // (program start, SetUpDevice) installs them.
        holder.device->systemLibrariesDue_ = holder.device->LayOut({});
        // Release pairs with the acquire above: a thread that sees the pointer also sees the
        // finished profile.
        current_.store(holder.device.get(), std::memory_order_release);
    }
    return *holder.device;
}

Device& Device::Open(const std::filesystem::path& root, const std::string& readyProfile, bool systemLibraries) {
    auto& holder = DeviceHolder::Get();
    std::lock_guard lock(holder.mutex);
    // The old device is kept because callers may hold references from Current; a temporary one
    // therefore keeps its folder until exit.
    if (holder.device) holder.retired.push_back(std::move(holder.device));
    // Made absolute so that a child process started in another working directory finds the same
    // folder.
    auto absolute = std::filesystem::absolute(root);
    holder.device = DeviceHolder::Make(absolute, false);
    holder.device->systemLibraries_ = systemLibraries;
    const bool isNew = holder.device->LayOut(readyProfile);
    holder.device->systemLibrariesDue_ = isNew && systemLibraries;
    setenv("HANDHELD_DEVICE", absolute.c_str(), 1);
    current_.store(holder.device.get(), std::memory_order_release);
    return *holder.device;
}

}  // namespace platform
