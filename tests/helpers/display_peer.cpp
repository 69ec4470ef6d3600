// A peer on a handheld's display socket: connects (as the user "nobody"
// when asked), says hello and waits for the welcome. Exit status 0 when
// welcomed, 2 when the socket cannot be reached, 3 when the handheld closed
// the connection without a welcome.
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    if (argc > 2 && std::string(argv[2]) == "nobody") {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) return 1;
    }
    // The run folder's path may be longer than a socket address holds.
    if (::chdir(argv[1]) != 0) return 2;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "display");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 2;
    const std::uint32_t hello[3] = {1, 4, static_cast<std::uint32_t>(::getpid())};
    if (::send(fd, hello, sizeof hello, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof hello)) return 3;
    timeval wait{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::uint32_t head[2] = {};
    const ssize_t n = ::recv(fd, head, sizeof head, MSG_WAITALL);
    ::close(fd);
    return n == static_cast<ssize_t>(sizeof head) && head[0] == 1 ? 0 : 3;
}
