// What the desktop keyboard keeps of its own between runs, beside the
// device: the width the user chose and where the panel was dragged to.
// One small text file ("desktop.ini" in the device folder), written whole
// to a temporary file and renamed, so a crash leaves the old or the new.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace desktop {

struct DesktopPlace {
    int width = 0;      // desktop pixels; 0: the default share of the screen
    bool placed = false;  // false: docked along the bottom
    int x = 0, y = 0;   // the panel's top left corner when placed
    bool operator==(const DesktopPlace&) const = default;
};

// The file's content; defaults for a missing file or a line it cannot read.
DesktopPlace ReadDesktopPlace(const std::filesystem::path& file);
// False with the reason when it cannot be written.
bool WriteDesktopPlace(const std::filesystem::path& file, const DesktopPlace& place, std::string* error);

}  // namespace desktop
