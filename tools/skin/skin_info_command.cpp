// zkbd-tool skin info SKIN [--device PROFILE]: what the keyboard reads from
// a skin on a given screen.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "keyboard/files/skin_files.h"
#include "platform/base/utf.h"
#include "platform/device/profile.h"
#include "platform/include/windows.h"
#include "tools/skin/skin_commands.h"
#include "tools/skin/installed_skin.h"
#include "tools/device/tool_device.h"

namespace {

using skintool::kModeNames;

// Pads to six hex digits, so 255 prints as 0x0000FF. The cast to unsigned is what %X expects, and
// a negative value comes out with all its eight digits.
void PrintColour(const char* key, int value) { std::printf("%s=0x%06X\n", key, static_cast<unsigned>(value)); }

void PrintGeneral(const SkinDescription& d) {
    std::printf("[General]\n");
    PrintColour("TextColor", d.textColor);
    PrintColour("CalcResultColor", d.calcResultColor);
    PrintColour("ModifSwitchColor", d.modifSwitchColor);
    PrintColour("NoDiakrColor", d.noDiakrColor);
    std::printf("HideLabels=%d\nHasMap=%d\nHasPressedState=%d\nCharsReturnFromNum=%d\nLandscapeSupport=%d\n",
                d.hideLabels, d.hasMap, d.hasPressedState, d.charsReturnFromNum, d.landscapeSupport);
    std::printf("Resolutions=");
    // A zero ends the list before kMaxResolutions is reached, and the comma goes in front of each
    // entry but the first: 240, 480, 0 prints as 240,480.
    for (int i = 0; i < kMaxResolutions && d.resolutions[i]; ++i) std::printf(i ? ",%d" : "%d", d.resolutions[i]);
    std::printf("\nAzertyFix=%d\nAdvGestures=%d\nDrawNumLabels=%d\n", d.azertyFix, d.advGestures, d.drawNumLabels);
    std::printf("IncompatibleLanguages=%s\n",
                d.incompatibleLanguages ? platform::ToUtf8(platform::WideView(d.incompatibleLanguages)).c_str() : "");
}

// Width and height from the PNG header, without decoding.
bool PngSize(const std::vector<unsigned char>& bytes, int& width, int& height) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes are the least that hold both numbers: 8 of signature, 4 of chunk length, 4 of chunk
    // type, then 4 each for width and height. The size test must come first, as the comparison and
    // the reads below index the bytes unchecked.
    if (bytes.size() < 24 || !std::equal(signature, signature + 8, bytes.begin())) return false;
    auto be = [&](size_t at) {
        // PNG stores its numbers with the highest byte first: 00 00 01 E0 is 1 * 256 + 224 = 480.
        return static_cast<int>((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]);
    };
    width = be(16);
    height = be(20);
    // A zero size is refused here, so the caller reports the member as no PNG image instead of
    // printing an empty panel.
    return width > 0 && height > 0;
}

}  // namespace

int RunSkinInfo(const ToolArgs& args) {
    std::string host, profile;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--device") {
            // TakeDeviceOption has already reported what is wrong, so nothing more is printed
            // here. It also advances i, which keeps the profile from being taken for the skin.
            if (!TakeDeviceOption("skin info", args, i, profile)) return 1;
        } else if (!args[i].empty() && args[i][0] == '-') {
            return SkinUsageError("skin info", "unknown option " + args[i]);
        } else if (host.empty()) {
            host = args[i];
        } else {
            return SkinUsageError("skin info", "one skin only (" + args[i] + ")");
        }
    }
    if (host.empty()) return SkinUsageError("skin info", "missing the skin");
    skintool::ToolDevice device(profile);
    std::u16string skin;
    std::string error;
    // InstallSkin gives the name under which everything below reads the skin, so it has to succeed
    // before the second check runs. Whichever of the two fails leaves its reason in error.
    if (!device.InstallSkin(host, skin, error) || !skintool::IsReadablePackageOrFolder(skin, error))
        return ToolFail("skin info", host, error);
    SkinDescription d;
    skintool::LoadForDevice(d, skin, 0, nullptr);
    // The images are not needed for the report. The description's plain fields still are:
    // PrintGeneral, AppendModeSuffix and PanelCount read them after this.
    ReleaseSkinImages(&d, nullptr);
    PrintGeneral(d);
    INT size = 0;
    BOOL bold = 0, clearType = 0;
    std::printf("[Font]\n");
    if (ReadSkinFont(skin.c_str(), &size, &bold, &clearType))
        std::printf("Size=%d\nBold=%d\nClearType=%d\n", size, bold, clearType);
    else
        std::printf("; no Skin.ini: the keyboard keeps its own font\n");
    WCHAR suffix[32] = {};
    AppendModeSuffix(&d, suffix, 32);
    std::printf("[Screen]\nSize=%dx%d\nSuffix=%s\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                platform::ToUtf8(platform::WideView(suffix)).c_str());
    std::printf("[Modes]\n");
    int panels = skintool::PanelCount(d);
    for (int mode = 0; mode < 6; ++mode) {
        // The suffix worked out for this screen goes between mode name and extension; with an
        // empty suffix the first mode reads Default.png.
        std::string member = kModeNames[mode] + platform::ToUtf8(platform::WideView(suffix)) + ".png";
        std::vector<unsigned char> bytes;
        int width = 0, height = 0;
        // A missing or unreadable image is a line of the report and not a failure: the loop goes
        // on and the exit status stays 0.
        if (!skintool::ReadMember(skin, member, bytes))
            std::printf("%s=%s missing\n", kModeNames[mode], member.c_str());
        else if (!PngSize(bytes, width, height))
            std::printf("%s=%s not a PNG image\n", kModeNames[mode], member.c_str());
        else
            std::printf("%s=%s %dx%d panel %d\n", kModeNames[mode], member.c_str(), width, height, width / panels);
    }
    std::printf("KeyZoom=%s\n", SkinHasKeyZoom(skin.c_str()) ? "yes" : "no");
    return 0;
}
