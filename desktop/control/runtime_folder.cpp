/*
 * Picks a folder for the current user, opens it as a checked descriptor and builds socket
 * addresses that go through that descriptor. RuntimeFolderPath just computes the path, and
 * OpenRuntimeFolder creates and verifies what is there. The caller owns the descriptor it gets and
 * must keep it open while an address from SocketAddressIn is in use.
 */
#include "desktop/control/runtime_folder.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace desktop {

namespace {

// A runtime folder we may use: ours, a folder, closed to others.
bool UsableRuntimeDir(const char* dir) {
    if (!dir || dir[0] != '/') return false;
    struct stat st {};
    if (::stat(dir, &st) != 0) return false;
    // The mask 0077 keeps the group's and others' bits: 0700 leaves 0 and passes, 0750 leaves 0050
    // and fails.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0;
}

}  // namespace

std::string RuntimeFolderPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (UsableRuntimeDir(runtime)) return std::string(runtime) + "/zkbd-desktop";
    return "/tmp/zkbd-desktop-" + std::to_string(::geteuid());
}

int OpenRuntimeFolder(const std::string& path, std::string* error) {
    // A folder that exists already is no failure here; it goes through the same checks below as a
    // new one.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = "cannot make the folder " + path + ": " + std::strerror(errno);
        return -1;
    }
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = "cannot open the folder " + path + " (a link, or not a folder): " + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error) *error = path + " is not a folder";
        ::close(fd);
        return -1;
    }
    if (st.st_uid != ::geteuid()) {
        if (error) *error = "the folder " + path + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
        ::close(fd);
        return -1;
    }
    // Through the descriptor: the folder checked is the one changed.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // fchmod does not work on an O_PATH descriptor, hence chmod by way of /proc. The mask 07777
    // takes in the sticky and set-id bits, so 01700 is reset as well.
    if ((st.st_mode & 07777) != 0700 && ::chmod(self.c_str(), 0700) != 0) {
        if (error) *error = "cannot close the folder " + path + " to other users: " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

void SocketAddressIn(int folderFd, const char* name, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // Descriptor 7 and the name "control" give /proc/self/fd/7/control.
    std::snprintf(address->sun_path, sizeof address->sun_path, "/proc/self/fd/%d/%s", folderFd, name);
}

}  // namespace desktop
