// Started by the process tests: ends with the number of descriptors it was
// given that lead into its device folder (none should).
#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

int main() {
    const char* device = std::getenv("HANDHELD_DEVICE");
    char root[PATH_MAX];
    if (!device || !realpath(device, root)) return 200;
    std::string prefix = std::string(root) + "/";
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return 201;
    int count = 0;
    while (auto* entry = readdir(dir)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == dirfd(dir)) continue;
        char target[PATH_MAX];
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        target[n] = 0;
        if (std::string(target).rfind(prefix, 0) == 0) ++count;
    }
    closedir(dir);
    return count > 100 ? 100 : count;
}
