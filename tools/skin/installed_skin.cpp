/*
 * Answers questions about one installed skin: which image variants its description offers, whether
 * it can be opened, what a member holds and which image a mode gets. The readers take the skin's
 * bare name and leave finding its files to the keyboard's own code. LoadForDevice fills the
 * SkinDescription that VariantsOf and PanelCount read.
 */
#include "tools/skin/installed_skin.h"

#include <cstdlib>

#include "keyboard/files/skin_files.h"
#include "keyboard/files/skin_package.h"
#include "platform/base/utf.h"
#include "platform/include/windows.h"

namespace skintool {

const char* const kModeNames[6] = {"Default", "Large", "Calc", "NumSmall", "NumLarge", "Fx"};

std::vector<SkinVariant> VariantsOf(const SkinDescription& d) {
    std::vector<SkinVariant> variants;
    // A zero ends the list early: {240, 480, 0} gives _240 and _480, and the plain names below are
    // then not offered.
    for (int i = 0; i < kMaxResolutions && d.resolutions[i] != 0; ++i)
        variants.push_back({"_" + std::to_string(d.resolutions[i]), d.resolutions[i]});
    if (!variants.empty()) return variants;
    variants.push_back({"", 240});
    if (d.landscapeSupport) variants.push_back({"_L", 320});
    return variants;
}

bool IsReadablePackageOrFolder(const std::u16string& skin, std::string& error) {
    WCHAR path[MAX_PATH];
    if (!GetSkinsFolder(path, MAX_PATH)) {
        error = "the device has no installation folder";
        return false;
    }
    std::u16string folder = std::u16string(path) + u"\\" + skin;
    DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    SkinPackage package;
    // Whatever is not a folder, a missing one included, must open as a package of the same name.
    if (!package.Open((folder + u".zpk").c_str())) {
        error = "is not a skin package (its header is not that of a .zpk file)";
        return false;
    }
    return true;
}

bool ReadMember(const std::u16string& skin, const std::string& member, std::vector<unsigned char>& bytes) {
    std::u16string name = platform::FromUtf8(member);
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!ReadSkinFile(skin.c_str(), name.c_str(), &data, &size)) return false;
    bytes.assign(data, data + size);
    // After a successful read the buffer is ours, so it is copied and then freed.
    std::free(data);
    return true;
}

HBITMAP LoadForDevice(SkinDescription& description, const std::u16string& skin, int mode, KeyMap* keyMap) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP image = LoadModeImage(&description, skin.c_str(), mode, dc, keyMap);
    if (dc) DeleteDC(dc);
    return image;
}

int PanelCount(const SkinDescription& d) { return 1 + (d.hasMap ? 1 : 0) + (d.hasPressedState ? 1 : 0); }

}  // namespace skintool
