// Where a new device's keyboard comes from: the build the program was made
// in, or, for an installed program, the files installed beside it
// (PREFIX/lib/zkbd and PREFIX/share/zkbd, docs/desktop.md).
#pragma once

#include <filesystem>

#include "handheld/install/install_keyboard.h"

namespace desktop {

// The source; when the program runs installed, also points the device's
// system libraries at the installed copies (ZKBD_COMPONENT_DIR).
handheld::InstallSource InstalledSource();

}  // namespace desktop
