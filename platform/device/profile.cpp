#include "platform/device/profile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <sstream>

namespace platform {

namespace {

struct ReadyEntry {
    const char* name;
    int width, height, smallIcon, icon, taskBar;
};

// Task bar heights and icon sizes as the shells of these screens use them.
constexpr ReadyEntry kReady[] = {
    {"240x320", 240, 320, 16, 32, 26},
    {"320x240", 320, 240, 16, 32, 26},
    {"320x320", 320, 320, 16, 32, 26},
    {"480x640", 480, 640, 32, 64, 52},
    {"640x480", 640, 480, 32, 64, 52},
    {"480x640-doubled", 480, 640, 16, 32, 52},
    {"480x800", 480, 800, 32, 64, 52},
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Only a whole number within [low, high] is taken; anything else leaves out
// as it was.
bool ParseInt(std::string_view s, int& out, int low = INT_MIN, int high = INT_MAX) {
    int value = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || p != s.data() + s.size() || value < low || value > high) return false;
    out = value;
    return true;
}

bool ParseBool(std::string_view s, bool& out) {
    if (s == "1" || EqualsNoCase(s, "yes") || EqualsNoCase(s, "true")) return out = true, true;
    if (s == "0" || EqualsNoCase(s, "no") || EqualsNoCase(s, "false")) return out = false, true;
    return false;
}

// The values a handheld can have: the screen and the pictures on it are
// allocated from these sizes, so a size of nothing, a negative one or one of
// a billion pixels is a bad value.
struct IntKey {
    const char* name;
    int Profile::*field;
    int low, high;
};
constexpr int kLargestScreen = 4096;
constexpr int kLargestIcon = 256;
constexpr IntKey kIntKeys[] = {
    {"ScreenWidth", &Profile::screenWidth, 1, kLargestScreen},
    {"ScreenHeight", &Profile::screenHeight, 1, kLargestScreen},
    {"SmallIconWidth", &Profile::smallIconWidth, 1, kLargestIcon},
    {"SmallIconHeight", &Profile::smallIconHeight, 1, kLargestIcon},
    {"IconWidth", &Profile::iconWidth, 1, kLargestIcon},
    {"IconHeight", &Profile::iconHeight, 1, kLargestIcon},
    {"BorderWidth", &Profile::borderWidth, 0, kLargestIcon},
    {"BorderHeight", &Profile::borderHeight, 0, kLargestIcon},
    {"TaskBarHeight", &Profile::taskBarHeight, 0, kLargestScreen},
    {"BitsPerPixel", &Profile::bitsPerPixel, 1, 32},
    {"LedCount", &Profile::ledCount, 0, 255},
    {"PlatformMajor", &Profile::platformMajor, 0, INT_MAX},
    {"PlatformMinor", &Profile::platformMinor, 0, INT_MAX},
    {"PlatformBuild", &Profile::platformBuild, 0, INT_MAX},
    {"FailNthWrite", &Profile::failNthWrite, 0, INT_MAX},
    {"FailNthRename", &Profile::failNthRename, 0, INT_MAX},
    {"FailNthFlush", &Profile::failNthFlush, 0, INT_MAX},
};

struct BoolKey {
    const char* name;
    bool Profile::*field;
};
constexpr BoolKey kBoolKeys[] = {
    {"Imaging", &Profile::imaging},
    {"ImgDecmp", &Profile::imgdecmp},
};

void Report(std::vector<std::string>* errors, std::string message) {
    if (errors) errors->push_back(std::move(message));
}

using Entries = std::vector<std::pair<std::string_view, std::string_view>>;

// The Key=Value lines of the text; comments, section lines and blank lines
// are passed over, anything else is reported.
Entries SplitEntries(std::string_view text, std::vector<std::string>* errors) {
    Entries entries;
    std::size_t lineNo = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNo;
        if (line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[') continue;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            Report(errors, "line " + std::to_string(lineNo) + ": expected Key=Value");
            continue;
        }
        entries.emplace_back(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    }
    return entries;
}

// The base comes first, wherever it stands, so that other keys override it.
void ApplyBase(const Entries& entries, Profile& profile, std::vector<std::string>* errors) {
    for (auto [key, value] : entries) {
        if (!EqualsNoCase(key, "Base")) continue;
        if (auto ready = ReadyProfile(value))
            profile = *ready;
        else
            Report(errors, "unknown ready profile \"" + std::string(value) + "\"");
    }
}

enum class KeyResult { taken, unknown, badValue };

KeyResult Taken(bool ok) { return ok ? KeyResult::taken : KeyResult::badValue; }

KeyResult ApplyKey(std::string_view key, std::string_view value, Profile& profile) {
    for (const auto& k : kIntKeys)
        if (EqualsNoCase(key, k.name)) return Taken(ParseInt(value, profile.*k.field, k.low, k.high));
    for (const auto& k : kBoolKeys)
        if (EqualsNoCase(key, k.name)) return Taken(ParseBool(value, profile.*k.field));
    if (EqualsNoCase(key, "OemInfo")) return profile.oemInfo = std::string(value), KeyResult::taken;
    if (EqualsNoCase(key, "Date")) return profile.date = std::string(value), KeyResult::taken;
    if (EqualsNoCase(key, "Time")) return profile.time = std::string(value), KeyResult::taken;
    if (EqualsNoCase(key, "StartTick")) {
        int v = 0;
        if (!ParseInt(value, v) || v < 0) return KeyResult::badValue;
        profile.startTick = static_cast<unsigned>(v);
        return KeyResult::taken;
    }
    if (EqualsNoCase(key, "Clock")) {
        if (EqualsNoCase(value, "virtual")) return profile.virtualClock = true, KeyResult::taken;
        if (EqualsNoCase(value, "real")) return profile.virtualClock = false, KeyResult::taken;
        return KeyResult::badValue;
    }
    return KeyResult::unknown;
}

}  // namespace

std::vector<std::string> ReadyProfileNames() {
    std::vector<std::string> names;
    for (const auto& e : kReady) names.emplace_back(e.name);
    return names;
}

std::optional<Profile> ReadyProfile(std::string_view name) {
    for (const auto& e : kReady) {
        if (!EqualsNoCase(name, e.name)) continue;
        Profile p;
        p.screenWidth = e.width;
        p.screenHeight = e.height;
        p.smallIconWidth = p.smallIconHeight = e.smallIcon;
        p.iconWidth = p.iconHeight = e.icon;
        p.taskBarHeight = e.taskBar;
        // A high-resolution device draws its lines twice as thick; the
        // pixel-doubled one keeps the low-resolution metrics throughout.
        p.borderWidth = p.borderHeight = std::max(1, e.icon / 32);
        return p;
    }
    return std::nullopt;
}

Profile ParseProfile(std::string_view text, std::vector<std::string>* errors) {
    Profile profile;
    const auto entries = SplitEntries(text, errors);
    ApplyBase(entries, profile, errors);
    for (auto [key, value] : entries) {
        if (EqualsNoCase(key, "Base")) continue;
        switch (ApplyKey(key, value, profile)) {
            case KeyResult::taken: break;
            case KeyResult::unknown: Report(errors, "unknown key \"" + std::string(key) + "\""); break;
            case KeyResult::badValue:
                Report(errors, "bad value \"" + std::string(value) + "\" for " + std::string(key));
                break;
        }
    }
    return profile;
}

std::string FormatProfile(const Profile& profile) {
    std::ostringstream out;
    out << "[Device]\n";
    for (const auto& k : kIntKeys) out << k.name << '=' << profile.*k.field << '\n';
    for (const auto& k : kBoolKeys) out << k.name << '=' << (profile.*k.field ? 1 : 0) << '\n';
    out << "OemInfo=" << profile.oemInfo << '\n';
    out << "Clock=" << (profile.virtualClock ? "virtual" : "real") << '\n';
    out << "StartTick=" << profile.startTick << '\n';
    out << "Date=" << profile.date << '\n';
    out << "Time=" << profile.time << '\n';
    return out.str();
}

}  // namespace platform
