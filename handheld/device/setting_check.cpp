/*
 * Checks setting names and values given by a person against what the keyboard knows. LookUpSetting
 * turns a name into the spelling and kind held in kSettingFields, or handles the numbered Fx texts
 * itself. SettingWarning takes that result and compares a skin or language value with the names
 * Installed finds below the device's InstlDir. Both use Closest, built on Distance, to suggest a
 * name when nothing matches.
 */
#include "handheld/device/setting_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/registry_key.h"
#include "keyboard/files/keyboard_settings.h"
#include "platform/base/utf.h"
#include "platform/fs/devicepath.h"

namespace handheld {
namespace {

// Works byte by byte, so in the C locale A to Z change and UTF-8 letters beyond ASCII keep their
// case.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Edits between two names, case aside: a slip of a letter or two.
std::size_t Distance(const std::string& a, const std::string& b) {
    const std::string x = Lower(a), y = Lower(b);
    // One row of the edit-distance table is enough: after round i, row[j] is the distance between
    // the first i bytes of x and the first j of y. "Skn" to "Skin" is 1; "Skni" to "Skin" is 2, as
    // a swap counts as two changes.
    std::vector<std::size_t> row(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        // Keeps the previous round's value for j - 1, which row[j - 1] has already lost by the
        // time it is needed.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[y.size()];
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < kSettingFieldCount; ++i) names.push_back(platform::ToUtf8(kSettingFields[i].name));
    return names;
}

std::string Closest(const std::string& name, const std::vector<std::string>& names) {
    std::string best;
    // One more than the edits allowed, because the test below is strict. Names of up to 8 bytes
    // may differ by 2 edits, one of 12 bytes by 4.
    std::size_t bestDistance = std::max<std::size_t>(2, name.size() / 3) + 1;
    for (const auto& candidate : names) {
        std::size_t d = Distance(name, candidate);
        // "SkinName" for "Skin": a longer name that holds the right one.
        if (Lower(name).find(Lower(candidate)) != std::string::npos || Lower(candidate).find(Lower(name)) != std::string::npos)
            d = std::min<std::size_t>(d, 1);
        // On a tie the earlier candidate stays, so the order of the list decides.
        if (d < bestDistance) bestDistance = d, best = candidate;
    }
    return best;
}

// The names in the installation's folder (files without their extension).
std::vector<std::string> Installed(const std::u16string& folder, const std::string& extension, bool folders) {
    WCHAR install[MAX_PATH];
    std::vector<std::string> names;
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zantro Keyboard Pro", u"InstlDir", install, MAX_PATH))
        return names;
    DWORD code = 0;
    const auto host = platform::HostPathForDevicePath(std::u16string(install) + u"\\" + folder, true, &code);
    if (!host) return names;
    std::error_code ec;
    // A folder that cannot be opened gives no entries, and so an empty list rather than an error.
    for (const auto& entry : std::filesystem::directory_iterator(*host, ec)) {
        const auto& path = entry.path();
        // The extension passed in must be lower case with its dot, as just the file's side is
        // lowered: "Blue.ZPK" matches ".zpk" and is listed as "Blue".
        if (Lower(path.extension().string()) == extension) names.push_back(path.stem().string());
        else if (folders && entry.is_directory(ec)) names.push_back(path.filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An empty list reads "none", so the warning says "(it has none)".
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
    return text.empty() ? "none" : text;
}

}  // namespace

bool LookUpSetting(const std::string& name, SettingInfo* info, std::string* error) {
    // The Fx texts are values 1 to 14 of the subkey Fx.
    if (Lower(name.substr(0, 3)) == "fx\\") {
        const std::string number = name.substr(3);
        int n = 0;
        // 1000 marks a bad number and sticks, since n is then no longer below 100; the same limit
        // keeps long digit strings from overflowing. "07" gives 7 and is stored as "Fx\7", while
        // "1x" gives 1000 and is refused.
        for (char c : number) n = (c >= '0' && c <= '9' && n < 100) ? n * 10 + (c - '0') : 1000;
        if (number.empty() || n < 1 || n > kFxTextCount) {
            *error = "the Fx texts are Fx\\1 to Fx\\" + std::to_string(kFxTextCount) + ", not \"" + name + "\"";
            return false;
        }
        *info = {"Fx\\" + std::to_string(n), false};
        return true;
    }
    // A backslash names a subkey, and the one subkey accepted, Fx, was dealt with above.
    if (name.find('\\') == std::string::npos) {
        if (const SettingField* field = FindSettingField(platform::FromUtf8(name).c_str())) {
            *info = {platform::ToUtf8(field->name), field->kind == kSettingNumber};
            return true;
        }
    }
    *error = "the keyboard has no setting \"" + name + "\"";
    if (const std::string close = Closest(name, Names()); !close.empty()) *error += "; did you mean \"" + close + "\"?";
    *error += " (handheld --help lists them)";
    return false;
}

std::string SettingWarning(const SettingInfo& info, const std::u16string& text) {
    const std::string value = platform::ToUtf8(text);
    // These comparisons are exact, so info must carry the spelling LookUpSetting returns. An empty
    // SecLanguage is accepted without a lookup; an empty PriLanguage is looked up like any other
    // value.
    const bool skin = info.name == "Skin";
    const bool language = info.name == "PriLanguage" || (info.name == "SecLanguage" && !value.empty());
    if (!skin && !language) return {};
    const auto names = skin ? Installed(u"Skins", ".zpk", true) : Installed(u"Languages", ".map", false);
    for (const auto& n : names)
        if (Lower(n) == Lower(value)) return {};
    std::string warning = "the device has no " + std::string(skin ? "skin" : "language") + " \"" + value + "\" (it has " +
                          Joined(names) + ")";
    if (const std::string close = Closest(value, names); !close.empty()) warning += "; did you mean \"" + close + "\"?";
    return warning + (skin ? " The keyboard will show iSkin." : " The keyboard will fall back to US.");
}

std::string SettingsHelp() {
    std::string text;
    for (int i = 0; i < kSettingFieldCount; ++i) {
        std::string line = "    " + platform::ToUtf8(kSettingFields[i].name);
        // Pads to column 24, or by one space when the name is too long for that: "Skin" with its
        // indent is 8 wide and grows to 24, while a 22-letter name is 26 wide and grows to 27.
        line.resize(std::max<std::size_t>(line.size() + 1, 24), ' ');
        line += kSettingFields[i].kind == kSettingNumber ? "number  " : "text    ";
        text += line + kSettingFields[i].meaning + "\n";
    }
    std::string fx = "    Fx\\1 ... Fx\\" + std::to_string(kFxTextCount);
    // With 14 texts this line is 18 characters before padding, so the resize cuts nothing off.
    fx.resize(24, ' ');
    return text + fx + "text    the Fx pad's texts (macros $DATE[...], $TIME[...])\n";
}

}  // namespace handheld
