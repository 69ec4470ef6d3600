/*
 * Turns the text of a device profile into a Profile and back, and edits single keys of such a text
 * in place. Reading goes in steps: the text is split into entries, the last valid Base entry lays
 * down a whole set of screen sizes, the other keys are applied over it in file order, and a final
 * check compares the task bar with the screen. A bad line never stops the reading; it is reported
 * if the caller gave an error list, and the value held before it stays. One table of integer keys
 * and one of yes/no keys drive both reading and writing, so the two directions agree on names.
 */
#include "platform/device/profile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <sstream>

namespace platform {

namespace {

// One size serves for both sides, since icons are square here. A pixel-doubled entry has the large
// screen and task bar but keeps the small icon sizes.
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

// Drops '\r' as well as blanks, so lines ending in "\r\n" parse like plain ones. The result is a
// view into the caller's text, not a copy.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Folds only A to Z, independent of locale; other bytes must match exactly.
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
    // The end pointer check refuses trailing characters: "12px" stops at 'p' and fails. Empty text
    // and numbers too large for int come back as an error in ec.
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
    // A pointer to member lets one loop read or write the field of whichever Profile it is given.
    int Profile::*field;
    int low, high;
};
constexpr int kLargestScreen = 4096;
constexpr int kLargestIcon = 256;
// The order here is also the order of the lines that FormatProfile writes. A new integer setting
// needs only a row in this table to be both read and written.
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

// Key and value are views into the text given to ParseProfile, so entries must not outlive that
// text. The line number, counted from 1, is kept for error messages.
struct Entry {
    std::string_view key, value;
    std::size_t line;
};
using Entries = std::vector<Entry>;

std::string At(std::size_t line) { return "line " + std::to_string(line) + ": "; }

// The Key=Value lines of the text; comments, section lines and blank lines
// are passed over, anything else is reported.
Entries SplitEntries(std::string_view text, std::vector<std::string>* errors) {
    Entries entries;
    std::size_t lineNo = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before any line is skipped, so that reported numbers match the file, comments
        // and blank lines included.
        ++lineNo;
        if (line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[') continue;
        // Splits at the first '=', so a value may hold more of them: "OemInfo=a=b" gives the value
        // "a=b".
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            Report(errors, At(lineNo) + "\"" + std::string(line) + "\" is not Key=Value");
            continue;
        }
        entries.push_back({Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)), lineNo});
    }
    return entries;
}

std::string Names() {
    std::string names;
    for (const auto& e : kReady) names += (names.empty() ? "" : ", ") + std::string(e.name);
    return names;
}

// The base comes first, wherever it stands, so that other keys override it.
void ApplyBase(const Entries& entries, Profile& profile, std::vector<std::string>* errors) {
    // Each valid Base replaces the whole profile, so with several of them the last one wins. This
    // must run before any other key is applied, or it would wipe that key's value.
    for (const auto& e : entries) {
        if (!EqualsNoCase(e.key, "Base")) continue;
        if (auto ready = ReadyProfile(e.value))
            profile = *ready;
        else
            Report(errors, At(e.line) + "Base=" + std::string(e.value) + ": not a ready profile (" + Names() + ")");
    }
}

// INT_MAX as the upper bound stands for no limit worth telling: 0 to INT_MAX reads "0 or more",
// while 1 to 32 reads "from 1 to 32".
std::string Range(long long low, long long high) {
    return high == INT_MAX ? std::to_string(low) + " or more" : "from " + std::to_string(low) + " to " + std::to_string(high);
}

// Empty when the value was taken, else what the value must be.
std::string ApplyKey(std::string_view key, std::string_view value, Profile& profile, bool* known) {
    *known = true;
    // ParseInt writes straight into the field, and only on success, so a refused value leaves what
    // the base or an earlier line set.
    for (const auto& k : kIntKeys)
        if (EqualsNoCase(key, k.name))
            return ParseInt(value, profile.*k.field, k.low, k.high) ? "" : "a whole number " + Range(k.low, k.high);
    for (const auto& k : kBoolKeys)
        if (EqualsNoCase(key, k.name)) return ParseBool(value, profile.*k.field) ? "" : "1 or 0 (yes or no)";
    if (EqualsNoCase(key, "OemInfo")) return profile.oemInfo = std::string(value), "";
    if (EqualsNoCase(key, "Date")) {
        int y = 0, m = 0, d = 0;
        // The length is tested first, which keeps the indexing and the substr calls within the
        // value. The parsed numbers serve only as a check; the profile keeps the text itself.
        if (value.size() != 10 || value[4] != '-' || value[7] != '-' || !ParseInt(value.substr(0, 4), y, 1601, 9999) ||
            !ParseInt(value.substr(5, 2), m, 1, 12) || !ParseInt(value.substr(8, 2), d, 1, 31))
            return "a date YYYY-MM-DD";
        return profile.date = std::string(value), "";
    }
    if (EqualsNoCase(key, "Time")) {
        int h = 0, m = 0, sec = 0;
        if (value.size() != 8 || value[2] != ':' || value[5] != ':' || !ParseInt(value.substr(0, 2), h, 0, 23) ||
            !ParseInt(value.substr(3, 2), m, 0, 59) || !ParseInt(value.substr(6, 2), sec, 0, 59))
            return "a time HH:MM:SS";
        return profile.time = std::string(value), "";
    }
    if (EqualsNoCase(key, "StartTick")) {
        unsigned v = 0;
        // Parsed as unsigned rather than through ParseInt, because ticks above 2147483647 are
        // valid and do not fit an int. A minus sign is refused.
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        if (value.empty() || ec != std::errc() || p != value.data() + value.size()) return "a whole number from 0 to 4294967295";
        profile.startTick = v;
        return "";
    }
    if (EqualsNoCase(key, "Clock")) {
        if (EqualsNoCase(value, "virtual")) return profile.virtualClock = true, "";
        if (EqualsNoCase(value, "real")) return profile.virtualClock = false, "";
        return "real or virtual";
    }
    *known = false;
    return {};
}

}  // namespace

std::vector<std::string> ReadyProfileNames() {
    std::vector<std::string> names;
    for (const auto& e : kReady) names.emplace_back(e.name);
    return names;
}

// Fields that the table does not cover keep the defaults of Profile. The border follows from the
// icon size: 64 / 32 gives 2, 32 / 32 gives 1. An unknown name gives nullopt, which ApplyBase
// reports.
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
    // Zero means that no TaskBarHeight line was accepted, which is unambiguous because line
    // numbers start at 1.
    std::size_t taskBarLine = 0;
    for (const auto& e : entries) {
        if (EqualsNoCase(e.key, "Base")) continue;
        bool known = false;
        const std::string wanted = ApplyKey(e.key, e.value, profile, &known);
        if (!known)
            Report(errors, At(e.line) + "unknown key \"" + std::string(e.key) + "\"");
        else if (!wanted.empty())
            Report(errors, At(e.line) + std::string(e.key) + "=" + std::string(e.value) + ": must be " + wanted);
        else if (EqualsNoCase(e.key, "TaskBarHeight"))
            taskBarLine = e.line;
    }
    // The task bar stays on the screen whichever way it is turned.
    const int shorter = profile.screenWidth < profile.screenHeight ? profile.screenWidth : profile.screenHeight;
    // Checked only after the loop, since the screen's sides may stand below TaskBarHeight in the
    // text. On a 240x320 screen a height of 240 is refused and 239 is taken.
    if (taskBarLine && profile.taskBarHeight >= shorter) {
        Report(errors, At(taskBarLine) + "TaskBarHeight=" + std::to_string(profile.taskBarHeight) +
                           ": must be less than the screen's shorter side (" + std::to_string(shorter) + ")");
        // The fallback is the default height, cut to fit. Parsed sides are at least 1, so the
        // result cannot be negative.
        profile.taskBarHeight = std::min(Profile{}.taskBarHeight, shorter - 1);
    }
    return profile;
}

// Rewrites only the lines whose key is in the list and copies the rest byte for byte. A key that
// occurs on several lines is replaced on each of them, so no old duplicate can win when the text
// is parsed again.
std::string SetProfileKeys(std::string_view text, const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string out;
    std::vector<bool> written(keys.size(), false);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // The view includes the newline, so an untouched line is copied with its own ending, and
        // each round takes at least one character off the text.
        std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
        text.remove_prefix(line.size());
        const std::string_view trimmed = Trim(line.substr(0, line.find('\n')));
        const std::size_t eq = trimmed.find('=');
        bool replaced = false;
        if (eq != std::string_view::npos && !trimmed.empty() && trimmed.front() != ';' && trimmed.front() != '#')
            for (std::size_t i = 0; i < keys.size(); ++i)
                if (EqualsNoCase(Trim(trimmed.substr(0, eq)), keys[i].first)) {
                    // The line's own ending stays (a file from another system).
                    const std::size_t body = line.find_last_not_of("\r\n") + 1;
                    // For "ScreenWidth=240\r\n" body is 15, so the "\r\n" is put back after the
                    // new value. Blanks after the old value go, and the key takes the spelling
                    // given by the caller.
                    out += keys[i].first + "=" + keys[i].second + std::string(line.substr(body));
                    written[i] = replaced = true;
                    break;
                }
        if (!replaced) out += line;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (written[i]) continue;
        // A last line without a newline would otherwise run together with the appended key.
        if (!out.empty() && out.back() != '\n') out += '\n';
        out += keys[i].first + "=" + keys[i].second + "\n";
    }
    return out;
}

// Writes out every size by itself and no Base line, so the text does not depend on the table of
// ready profiles when it is read back.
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
