// What the device is: the values of profile.ini that the platform reports to
// programs (screen, icons, borders, task bar, colour depth, LEDs, version,
// optional components, the clock).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Profile {
    int screenWidth = 240;
    int screenHeight = 320;
    int smallIconWidth = 16;
    int smallIconHeight = 16;
    int iconWidth = 32;
    int iconHeight = 32;
    int borderWidth = 1;
    int borderHeight = 1;
    int taskBarHeight = 26;
    int bitsPerPixel = 16;
    std::string oemInfo = "Handheld Simulator";
    int ledCount = 2;
    int platformMajor = 5;
    int platformMinor = 1;
    int platformBuild = 1700;
    bool imaging = true;      // the imaging component is installed
    bool imgdecmp = true;     // imgdecmp.dll is installed
    bool virtualClock = false;
    unsigned startTick = 100000;  // tick count at boot on the virtual clock
    std::string date = "2026-01-15";  // local date at boot, YYYY-MM-DD
    std::string time = "09:30:00";    // local time at boot, HH:MM:SS
    // Fault injection: the Nth file write, rename or registry flush of each
    // process fails as on a full disk; 0 never.
    int failNthWrite = 0;
    int failNthRename = 0;
    int failNthFlush = 0;
};

// Names of the ready profiles, e.g. "240x320", "480x640-doubled".
std::vector<std::string> ReadyProfileNames();

// The ready profile of that name, or nothing.
std::optional<Profile> ReadyProfile(std::string_view name);

// Reads profile.ini text: "Base=NAME" starts from a ready profile, other keys
// override. Unknown keys and bad values are skipped and reported in errors,
// each as "line N: KEY=VALUE: must be ..." with what the key takes.
Profile ParseProfile(std::string_view text, std::vector<std::string>* errors = nullptr);

// The text with these keys set: a key's line is rewritten where it stands,
// a missing key is added at the end; every other line (comments, unknown
// keys) stays as it was.
std::string SetProfileKeys(std::string_view text, const std::vector<std::pair<std::string, std::string>>& keys);

// The text of profile.ini for a profile, every key written.
std::string FormatProfile(const Profile& profile);

}  // namespace platform
