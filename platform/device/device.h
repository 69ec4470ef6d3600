// The simulated device that this process runs on: one host folder that holds
//   fs/            the device's file system ("\Program Files\X" is fs/Program Files/X)
//   registry/      the registry store
//   run/           what running processes share (sockets, named events)
//   profile.ini    what the device is (see profile.h)
//   journal.jsonl  everything a user would see, hear or feel, one JSON line each
//
// A process finds its device in the environment variable HANDHELD_DEVICE.
// Without it the process gets a private device in a temporary folder, which
// is removed when the process ends. An empty or missing folder is a new
// device and is laid out on first use. Finding the device installs nothing:
// the system libraries its profile asks for (the imaging component,
// imgdecmp.dll) come with the set-up step above the registry and COM
// (platform/setup), which a program's start runs.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include "platform/device/profile.h"

namespace platform {

class Device {
public:
    // The device of this process, opened on first use. Takes no lock once
    // found, and never touches the registry or the system libraries.
    static Device& Current();

    // Makes the device at root the current one (laying it out when new) and
    // sets HANDHELD_DEVICE so that child processes run on it too. A ready
    // profile name, when given, is written to a new device's profile.ini.
    // Without systemLibraries the device stays bare: the set-up step
    // installs nothing into it (tests of the file system and the registry
    // want that).
    static Device& Open(const std::filesystem::path& root, const std::string& readyProfile = {},
                        bool systemLibraries = true);

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path FsRoot() const { return root_ / "fs"; }
    std::filesystem::path RegistryDir() const { return root_ / "registry"; }
    std::filesystem::path RunDir() const { return root_ / "run"; }
    std::filesystem::path ProfilePath() const { return root_ / "profile.ini"; }
    std::filesystem::path JournalPath() const { return root_ / "journal.jsonl"; }

    const Profile& profile() const { return profile_; }
    // Replaces the profile and writes it to profile.ini (tests and the
    // handheld); the next set-up step brings the system libraries in line
    // with the new profile.
    void SetProfile(const Profile& profile);
    // Turns the screen: new sides, written to profile.ini, while the clock
    // and the system libraries go on as they were (the handheld's rotation).
    void SetScreenSize(int width, int height);
    // The same in this process only: the handheld has written the profile.
    void FollowScreenSize(int width, int height);

    // Whether the set-up step still has to install the system libraries
    // (a new device, or a new profile); the step clears it when done.
    bool SystemLibrariesDue() const { return systemLibrariesDue_.load(); }
    void SetSystemLibrariesDue(bool due) { systemLibrariesDue_.store(due); }

    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

private:
    explicit Device(std::filesystem::path root, bool temporary);
    // Lays the folder out; true when the device was new.
    bool LayOut(const std::string& readyProfile);

    std::filesystem::path root_;
    Profile profile_;
    bool temporary_;
    bool systemLibraries_ = true;
    std::atomic<bool> systemLibrariesDue_{false};
    static std::atomic<Device*> current_;
    friend struct DeviceHolder;
};

}  // namespace platform
