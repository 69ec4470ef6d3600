/*
 * Answers the skin tools' questions about a skin: its screen variants, the bytes of one member,
 * the image of a mode and the number of panels side by side in an image.
 */
#include "tools/skin_inspect.h"

#include <cstdlib>

#include "keyboard/resources/skin_files.h"
#include "platform/core/utf.h"
#include "platform/include/windows.h"

namespace skintool {

// The index is the mode number, so the order must not change.
const char* const kModeNames[6] = {"Default", "Large", "Calc", "NumSmall", "NumLarge", "Fx"};

std::vector<SkinVariant> VariantsOf(const SkinDescription& d) {
    std::vector<SkinVariant> variants;
    for (int i = 0; i < kMaxResolutions && d.resolutions[i] != 0; ++i)
        variants.push_back({"_" + std::to_string(d.resolutions[i]), d.resolutions[i]});
    if (!variants.empty()) return variants;
    // Without a list of resolutions there is one set with no suffix for 240, and "_L" for 320 if
    // landscape is supported.
    variants.push_back({"", 240});
    if (d.landscapeSupport) variants.push_back({"_L", 320});
    return variants;
}

bool ReadMember(const std::u16string& skin, const std::string& member, std::vector<unsigned char>& bytes) {
    std::u16string name = platform::FromUtf8(member);
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!ReadSkinFile(skin.c_str(), name.c_str(), &data, &size)) return false;
    // The bytes are copied because the buffer is freed right here.
    bytes.assign(data, data + size);
    std::free(data);
    return true;
}

HBITMAP LoadForDevice(SkinDescription& description, const std::u16string& skin, int mode, KeyMap* keyMap) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP image = LoadModeImage(&description, skin.c_str(), mode, dc, keyMap);
    if (dc) DeleteDC(dc);
    return image;
}

// Gives 1 to 3, so callers may divide by it.
int PanelCount(const SkinDescription& d) { return 1 + (d.hasMap ? 1 : 0) + (d.hasPressedState ? 1 : 0); }

}  // namespace skintool
