#include "desktop/control/control_client.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace desktop {

namespace {

constexpr int kAnswerTimeLimitMs = 3000;

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

ControlReply SendControlRequest(ControlRequest request, bool* visible, std::string* error,
                                const std::string& folder) {
    const std::string none = "no zkbd-desktop runs for this user (nothing listens in " + folder + ")";
    Fd dir{::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (dir.fd < 0) {
        if (error) *error = none;
        return ControlReply::NoInstance;
    }
    struct stat st {};
    if (::fstat(dir.fd, &st) != 0 || st.st_uid != ::geteuid()) {
        if (error) *error = "the folder " + folder + " belongs to another user; not talking to it";
        return ControlReply::Failed;
    }
    sockaddr_un address{};
    SocketAddressIn(dir.fd, kControlSocketName, &address);
    Fd sock{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (sock.fd < 0 || ::connect(sock.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int e = errno;
        if (e == ENOENT || e == ECONNREFUSED) {
            if (error) *error = none;
            return ControlReply::NoInstance;
        }
        if (error) *error = "cannot reach zkbd-desktop through " + folder + "/" + kControlSocketName + ": " +
                            std::strerror(e);
        return ControlReply::Failed;
    }
    ucred cred{};
    socklen_t size = sizeof cred;
    if (::getsockopt(sock.fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || cred.uid != ::geteuid()) {
        if (error) *error = "the control socket in " + folder + " is held by another user; not talking to it";
        return ControlReply::Failed;
    }
    const std::string line = std::string(ControlRequestWord(request)) + "\n";
    if (::send(sock.fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        if (error) *error = std::string("cannot send to zkbd-desktop: ") + std::strerror(errno);
        return ControlReply::Failed;
    }
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeLimitMs);
    while (answer.find('\n') == std::string::npos && answer.size() < 256) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now()).count();
        pollfd p{sock.fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) {
            if (error) *error = "zkbd-desktop did not answer within " + std::to_string(kAnswerTimeLimitMs / 1000) + " s";
            return ControlReply::Failed;
        }
        char chunk[128];
        const ssize_t n = ::recv(sock.fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        answer.append(chunk, static_cast<std::size_t>(n));
    }
    const auto end = answer.find('\n');
    const std::string word = end == std::string::npos ? answer : answer.substr(0, end);
    if (word == "shown" || word == "hidden") {
        if (visible) *visible = word == "shown";
        return ControlReply::Done;
    }
    if (error) *error = word.empty() ? "zkbd-desktop closed the connection without an answer" : "zkbd-desktop: " + word;
    return ControlReply::Failed;
}

int RunControlRequest(ControlRequest request, std::FILE* out, std::FILE* err, const std::string& folder) {
    bool visible = false;
    std::string error;
    switch (SendControlRequest(request, &visible, &error, folder)) {
        case ControlReply::Done:
            std::fprintf(out, "zkbd-desktop: the keyboard is %s\n", visible ? "shown" : "hidden");
            return 0;
        case ControlReply::NoInstance:
            std::fprintf(err, "zkbd-desktop: %s; start it with zkbd-desktop\n", error.c_str());
            return 1;
        case ControlReply::Failed: break;
    }
    std::fprintf(err, "zkbd-desktop: %s\n", error.c_str());
    return 2;
}

}  // namespace desktop
