// A fresh device in a temporary folder for one test, removed afterwards.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/device/device.h"
#include "platform/setup/system_libraries.h"

namespace testing_support {

class TempDevice {
public:
    // A bare device has none of the system libraries installed.
    explicit TempDevice(const std::string& readyProfile = {}, bool virtualClock = true, bool bare = false) {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("zkbd-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        auto& device = platform::Device::Open(root_, readyProfile, !bare);
        if (device.profile().virtualClock != virtualClock) {
            auto p = device.profile();
            p.virtualClock = virtualClock;
            device.SetProfile(p);
        }
        // As a program's start would: the system libraries the profile asks for.
        platform::SetUpDevice();
    }
    ~TempDevice() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& root() const { return root_; }
    platform::Device& device() const { return platform::Device::Current(); }

    TempDevice(const TempDevice&) = delete;
    TempDevice& operator=(const TempDevice&) = delete;

private:
    std::filesystem::path root_;
};

}  // namespace testing_support
