/*
 * Loads and saves a small key=value text file with a panel's width and position. Reading starts
 * from the defaults and takes over the lines that parse, so it reports no failure; writing fills a
 * sibling file and renames it over the target.
 */
#include "desktop/plan/desktop_place.h"

#include <charconv>
#include <fstream>
#include <system_error>

namespace desktop {
namespace {

bool Number(const std::string& text, int* value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    // The whole text has to be the number: "480" passes, while "480px" and an empty value fail.
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

DesktopPlace ReadDesktopPlace(const std::filesystem::path& file) {
    DesktopPlace place;
    std::ifstream in(file);
    std::string line;
    bool hasX = false, hasY = false;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        int number = 0;
        if (!Number(value, &number)) continue;
        if (key == "width" && number >= 0) place.width = number;
        if (key == "x") hasX = true, place.x = number;
        if (key == "y") hasY = true, place.y = number;
    }
    // A position needs both coordinates. A lone x is dropped, so the result equals a docked place.
    place.placed = hasX && hasY;
    if (!place.placed) place.x = place.y = 0;
    return place;
}

bool WriteDesktopPlace(const std::filesystem::path& file, const DesktopPlace& place, std::string* error) {
    // In the same folder, because a rename cannot cross file systems.
    const auto temporary = file.parent_path() / (file.filename().string() + ".new");
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "width=" << place.width << "\n";
        if (place.placed) out << "x=" << place.x << "\ny=" << place.y << "\n";
        out.flush();
        // Checked after the flush, since a full disk may not show until the buffered text is
        // written out. The stream closes at the end of this block, before the rename.
        if (!out) {
            if (error) *error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        if (error) *error = "cannot rename " + temporary.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace desktop
