#include "tools/keymaps/key_map_files.h"

#include <limits.h>
#include <unistd.h>

#include <system_error>

namespace skintool {

namespace fs = std::filesystem;

namespace {

fs::path ToolFolder() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    path[length] = 0;
    return fs::path(path).parent_path();
}

}  // namespace

fs::path FindKeyMap(const fs::path& skin, const std::string& language) {
    std::error_code ec;
    if (fs::is_regular_file(language, ec)) return language;
    const std::string file = language + ".map";
    const fs::path candidates[] = {
        fs::absolute(skin, ec).parent_path().parent_path() / "languages" / file,
        ToolFolder() / ".." / "data" / "languages" / file,
    };
    for (const fs::path& candidate : candidates)
        if (fs::is_regular_file(candidate, ec)) return candidate;
    return {};
}

}  // namespace skintool
