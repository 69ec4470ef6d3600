// A skin installed on zkbd-tool's private device, read the way the keyboard
// reads it: Skin.ini through the skin description, members through
// ReadSkinFile (folder first, then package).
#pragma once

#include <string>
#include <vector>

#include "keyboard/files/skin_description.h"
#include "tools/skin/skin_canvas.h"

namespace skintool {

extern const char* const kModeNames[6];

struct SkinVariant {
    std::string suffix;
    int screenWidth;
};

// The image variants the description offers: per resolution, portrait and
// landscape, or just the plain names.
std::vector<SkinVariant> VariantsOf(const SkinDescription& description);

// False with a reason when the skin is a package that does not open.
bool IsReadablePackageOrFolder(const std::u16string& skin, std::string& error);

// Reads a member of the installed skin; false when it is missing.
bool ReadMember(const std::u16string& skin, const std::string& member, std::vector<unsigned char>& bytes);

// Fills the description from Skin.ini (as a mode switch does) and returns
// the image the keyboard loads for the mode on this device, or null.
HBITMAP LoadForDevice(SkinDescription& description, const std::u16string& skin, int mode, KeyMap* keyMap);

// Panels of a mode image: 1 + HasMap + HasPressedState.
int PanelCount(const SkinDescription& description);

}  // namespace skintool
