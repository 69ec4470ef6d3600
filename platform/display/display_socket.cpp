/*
 * Opens a folder as a bare path handle and writes a Unix socket address that leads through that
 * descriptor.
 */
#include "platform/display/display_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/display/display_protocol.h"

namespace platform::display {

int OpenRunFolder(const std::filesystem::path& runDir) {
    return ::open(runDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

sockaddr_un SocketAddress(int runFolder) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // /proc/self is the process doing the lookup, so the address works only where runFolder is
    // open.
    std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/%s", runFolder, kSocketName);
    return address;
}

}  // namespace platform::display
