/*
 * Reads and writes whole files through POSIX descriptors, looping because one call may move fewer
 * bytes than asked or be interrupted by a signal.
 */
#include "platform/base/host_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::string ReadHostText(const std::filesystem::path& path) {
    std::string text;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return text;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

bool WriteHostText(const std::filesystem::path& path, std::string_view text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // close comes first in the condition so that the descriptor is released even after a short
    // write. Its result counts too, since some file systems report a failed write only then.
    bool ok = ::close(fd) == 0 && done == text.size();
    return ok;
}

}  // namespace platform
