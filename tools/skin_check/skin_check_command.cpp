// zkbd-tool skin check SKIN: what a skin author must fix before shipping.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "foundation/ini_file.h"
#include "platform/base/utf.h"
#include "platform/include/windows.h"
#include "tools/skin/skin_commands.h"
#include "tools/skin/installed_skin.h"
#include "tools/skin_check/skin_key_tables.h"
#include "tools/skin_check/skin_map_check.h"
#include "tools/skin_check/skin_screen_fit.h"
#include "tools/device/tool_device.h"

namespace {

using skintool::kModeNames;

// Prints findings as they come and counts them; the count decides whether the check passes.
class Report {
public:
    Report(const char* verb, std::string skin) : verb_(verb), skin_(std::move(skin)) {}
    // Every finding is an error naming the skin's file: "zkbd-tool: skin
    // check: SKIN/MEMBER: what is wrong".
    void Problem(const std::string& where, const std::string& what) {
        ToolFail(verb_, skin_ + "/" + where, what);
        ++count_;
    }
    int count() const { return count_; }

private:
    // Held as a bare pointer, so the string passed in must outlive the report.
    const char* verb_;
    std::string skin_;
    int count_ = 0;
};

// Key rectangles given in Skin.ini for one image must lie inside its panel;
// gives the keys that got one.
std::set<int> CheckRectangles(Report& report, IniFile& ini, const std::string& image, int panelWidth, int height,
                              int scale) {
    std::set<int> keys;
    std::string section = "[" + image + "]";
    // Carries the position in the section from one NextInSection call to the next, so it must not
    // be reset inside the loop.
    int cursor = 0;
    const char* key = nullptr;
    const char* value = nullptr;
    while (ini.NextInSection(section.c_str(), &cursor, &key, &value)) {
        int k = 0, left = 0, top = 0, width = 0, bottom = 0, h = 0;
        // Entries whose key does not start with a number are passed over without a finding.
        if (!key || !value || std::sscanf(key, "%d", &k) != 1) continue;
        if (k < 0 || k > 127) {
            report.Problem("Skin.ini " + section, "key " + std::string(key) + " is not a key number 0 to 127; ignored");
            continue;
        }
        if (std::sscanf(value, "%d,%d,%d,%d", &left, &top, &width, &h) != 4) {
            report.Problem("Skin.ini " + section,
                           "key " + std::to_string(k) + " needs left,top,width,height; its rectangle is cleared");
            continue;
        }
        bottom = top + h;
        // A rectangle with a real size counts as a key even if it lies outside the panel, so
        // CheckImage does not also report that key as lacking.
        if (width > 0 && h > 0) keys.insert(k);
        // The limits are in scaled pixels: for a panel 240 wide at scale 2, left 450 with width 40
        // ends at 490, beyond 480, and is reported.
        if (left < 0 || top < 0 || width <= 0 || h <= 0 || left + width > panelWidth * scale ||
            bottom > height * scale)
            report.Problem("Skin.ini " + section, "rectangle of key " + std::to_string(k) + " (" + value +
                                                      ") lies outside the " + std::to_string(panelWidth * scale) +
                                                      " x " + std::to_string(height * scale) + " panel");
    }
    return keys;
}

// Checks one mode image of one variant. A missing or undecodable image ends the check with that
// single finding, since the later tests need its pixels; after that the findings add up.
void CheckImage(Report& report, const SkinDescription& d, const std::u16string& skin, IniFile& ini, int mode,
                const skintool::SkinVariant& variant) {
    std::string image = std::string(kModeNames[mode]) + variant.suffix;
    std::string member = image + ".png";
    std::vector<unsigned char> bytes;
    if (!skintool::ReadMember(skin, member, bytes)) {
        report.Problem(member, "missing mode image");
        return;
    }
    skintool::Canvas canvas;
    std::string error;
    if (!skintool::DecodePng(bytes.data(), bytes.size(), canvas, error)) {
        report.Problem(member, "cannot be decoded: " + error);
        return;
    }
    int panels = skintool::PanelCount(d);
    skintool::MapFindings findings = skintool::CheckModeImage(canvas, panels, d.hasMap);
    for (const std::string& problem : findings.problems) report.Problem(member, problem);
    for (int key : findings.keys)
        if (!skintool::DefaultMapsDefine(mode, key))
            report.Problem(member, "key " + std::to_string(key) + " is not defined by the default key maps of " +
                                       kModeNames[mode] + " (checked against the built-in key number tables)");
    int panelWidth = canvas.width / panels;
    // Whole number of times the panel fits across the screen, and at least 1. A 240 panel on a 480
    // screen gives 2, on a 320 screen 1. The first test guards the division against an image
    // narrower than its panel count.
    int scale = panelWidth > 0 && variant.screenWidth / panelWidth > 1 ? variant.screenWidth / panelWidth : 1;
    std::set<int> keys = CheckRectangles(report, ini, image, panelWidth, canvas.height, scale);
    // Keys may come from map colours, from rectangles or from both, so the tests below look at the
    // union.
    if (d.hasMap) keys.insert(findings.keys.begin(), findings.keys.end());
    if (keys.empty()) {
        report.Problem(member, "has no keys: no key-map colours and no Skin.ini rectangles");
    } else {
        // Gathers all lacking keys into one finding instead of one for each key.
        std::string lacking;
        for (const skintool::EssentialKey& e : skintool::EssentialKeys(mode))
            if (!keys.count(e.key)) lacking += (lacking.empty() ? "" : ", ") + std::to_string(e.key) + " (" + e.name + ")";
        if (!lacking.empty()) report.Problem(member, std::string("mode ") + kModeNames[mode] + " has no key " + lacking);
    }
    std::string fit = skintool::PanelScreenProblem(panelWidth, canvas.height, variant.screenWidth);
    if (!fit.empty()) report.Problem(member, fit);
}

void CheckKeyZoom(Report& report, const std::u16string& skin, const std::vector<skintool::SkinVariant>& variants) {
    std::vector<unsigned char> bytes;
    // KeyZoom.png decides whether the skin has a preview at all; once it exists, each variant must
    // have its own decodable image.
    if (!skintool::ReadMember(skin, "KeyZoom.png", bytes)) return;  // no key preview: nothing to check
    for (const auto& variant : variants) {
        std::string member = "KeyZoom" + variant.suffix + ".png";
        skintool::Canvas canvas;
        std::string error;
        if (!skintool::ReadMember(skin, member, bytes))
            report.Problem(member, "missing; the key preview stays empty on this screen");
        else if (!skintool::DecodePng(bytes.data(), bytes.size(), canvas, error))
            report.Problem(member, "cannot be decoded: " + error);
    }
}

// A skin named ...VGA without resolutions takes the place of its sibling on
// screens of 480 pixels and more, so its images are shown there.
void DoubleForVga(const std::u16string& skin, std::vector<skintool::SkinVariant>& variants,
                  const SkinDescription& d) {
    std::string name = platform::ToUtf8(skin);
    // A first resolution other than 0 means the skin lists its own, and the length test demands
    // something before the "VGA" ending.
    if (d.resolutions[0] != 0 || name.size() <= 3 || strcasecmp(name.c_str() + name.size() - 3, "VGA") != 0) return;
    // A variant for 240 pixels is then checked as 480, which changes both the rectangle scale and
    // the screen fit in CheckImage.
    for (auto& variant : variants) variant.screenWidth *= 2;
}

}  // namespace

// Works in two passes: the first loads each mode the way the keyboard does, which also fills
// description; the second checks the files of all variants that description leads to. Returns the
// number of problems, all of them already printed.
int CheckInstalledSkin(const char* verb, const std::string& label, const std::u16string& skin) {
    Report report(verb, label);
    std::vector<unsigned char> iniBytes;
    if (!skintool::ReadMember(skin, "Skin.ini", iniBytes))
        report.Problem("Skin.ini", "missing; every value takes its default");
    // Parse gets a pointer without a length, so the text needs a terminating zero. With no bytes
    // read, this leaves an empty text to parse.
    iniBytes.push_back(0);
    IniFile ini;
    ini.Parse(reinterpret_cast<char*>(iniBytes.data()));

    SkinDescription description;
    KeyMap keyMap{};
    for (int mode = 0; mode < 6; ++mode) {
        HBITMAP image = skintool::LoadForDevice(description, skin, mode, &keyMap);
        WCHAR name[MAX_PATH] = {};
        // Plain widening is enough for ASCII mode names, and the zeroed array supplies the
        // terminator.
        for (int i = 0; kModeNames[mode][i]; ++i) name[i] = static_cast<WCHAR>(kModeNames[mode][i]);
        // Adds the suffix that description selects, so that member names the image the loader
        // would look for.
        AppendModeSuffix(&description, name, MAX_PATH);
        std::string member = platform::ToUtf8(name) + ".png";
        std::vector<unsigned char> bytes;
        // A missing image is reported with its variant below.
        if (!image && skintool::ReadMember(skin, member, bytes))
            report.Problem(member, "the keyboard cannot decode this mode image");
    }
    ReleaseSkinImages(&description, nullptr);
    auto variants = skintool::VariantsOf(description);
    // Must run before the image checks, which read screenWidth from these variants.
    DoubleForVga(skin, variants, description);
    for (int mode = 0; mode < 6; ++mode)
        for (const auto& variant : variants) CheckImage(report, description, skin, ini, mode, variant);
    CheckKeyZoom(report, skin, variants);
    return report.count();
}

int RunSkinCheck(const ToolArgs& args) {
    if (args.size() != 1)
        return SkinUsageError("skin check", args.empty() ? "missing the skin" : "one skin only (" + args[1] + ")");
    std::string host = args[0];
    skintool::ToolDevice device;
    std::u16string skin;
    std::string error;
    if (!device.InstallSkin(host, skin, error)) return ToolFail("skin check", host, error);
    // Stops here with one error; otherwise an unreadable skin would be reported as missing member
    // after member.
    if (!skintool::IsReadablePackageOrFolder(skin, error)) return ToolFail("skin check", host, error);
    int count = CheckInstalledSkin("skin check", host, skin);
    if (count == 0) {
        std::printf("%s: no problems found\n", host.c_str());
        return 0;
    }
    // The findings are already printed, so this closing line gives just their total and makes the
    // command fail.
    return ToolFail("skin check", host, std::to_string(count) + " problem(s) to fix");
}
