#include "desktop/control/control_server.h"

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "desktop/control/control_request.h"

namespace desktop {

namespace {

using Clock = std::chrono::steady_clock;

struct Peer {
    int fd = -1;
    Clock::time_point deadline;
    std::string line;
};

}  // namespace

struct ControlServer {
    VisibilityHooks hooks;
    int folderFd = -1;
    int lockFd = -1;
    int listenFd = -1;
    int epollFd = -1;
    int timerFd = -1;
    std::vector<Peer> peers;  // oldest first
    ControlServerCounts counts;
};

namespace {

void CloseIf(int fd) {
    if (fd >= 0) ::close(fd);
}

std::string HolderPid(int lockFd) {
    char text[32] = {};
    const ssize_t n = ::pread(lockFd, text, sizeof text - 1, 0);
    std::string pid(text, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid.empty() ? "unknown" : pid;
}

bool Watch(int epollFd, int fd) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = fd;
    return ::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &e) == 0;
}

void ArmTimer(ControlServer& s) {
    itimerspec when{};
    if (!s.peers.empty()) {
        const auto first = std::min_element(s.peers.begin(), s.peers.end(), [](const Peer& a, const Peer& b) {
                               return a.deadline < b.deadline;
                           })->deadline;
        auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(first - Clock::now()).count();
        if (left < 1) left = 1;  // zero would disarm it
        when.it_value.tv_sec = static_cast<time_t>(left / 1000000000);
        when.it_value.tv_nsec = static_cast<long>(left % 1000000000);
    }
    ::timerfd_settime(s.timerFd, 0, &when, nullptr);
}

void Drop(ControlServer& s, std::size_t index) {
    ::epoll_ctl(s.epollFd, EPOLL_CTL_DEL, s.peers[index].fd, nullptr);
    ::close(s.peers[index].fd);
    s.peers.erase(s.peers.begin() + static_cast<std::ptrdiff_t>(index));
}

bool SameUser(int fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && size == sizeof cred &&
           cred.uid == ::geteuid();
}

void Accept(ControlServer& s) {
    for (;;) {
        const int fd = ::accept4(s.listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        if (!SameUser(fd)) {
            ++s.counts.refused;
            ::close(fd);
            continue;
        }
        if (s.peers.size() >= static_cast<std::size_t>(kMaxWaitingPeers)) {
            ++s.counts.dropped;
            Drop(s, 0);
        }
        if (!Watch(s.epollFd, fd)) {
            ::close(fd);
            continue;
        }
        s.peers.push_back({fd, Clock::now() + std::chrono::milliseconds(kRequestTimeLimitMs), {}});
    }
}

std::string Answer(ControlServer& s, const std::string& word) {
    const auto request = ControlRequestFromWord(word);
    if (!request) {
        std::string shown;
        for (char c : word.substr(0, 16)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
        return "error: unknown request \"" + shown + "\" (show, hide, toggle or status)\n";
    }
    const bool visible = s.hooks.isVisible ? s.hooks.isVisible() : false;
    bool wanted = visible;
    if (*request == ControlRequest::Show) wanted = true;
    if (*request == ControlRequest::Hide) wanted = false;
    if (*request == ControlRequest::Toggle) wanted = !visible;
    if (wanted != visible && s.hooks.setVisible) s.hooks.setVisible(wanted);
    const bool now = s.hooks.isVisible ? s.hooks.isVisible() : wanted;
    return now ? "shown\n" : "hidden\n";
}

// Reads what the peer has sent; true when it is done with (answered or gone).
bool Read(ControlServer& s, Peer& p) {
    char chunk[64];
    for (;;) {
        const ssize_t n = ::recv(p.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n == 0) return true;
        if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
        p.line.append(chunk, static_cast<std::size_t>(n));
        const auto end = p.line.find('\n');
        std::string reply;
        if (end != std::string::npos && end < kMaxRequestLine) {
            reply = Answer(s, p.line.substr(0, end));
        } else if (p.line.size() >= kMaxRequestLine) {
            ++s.counts.dropped;
            reply = "error: request too long\n";
        } else {
            continue;
        }
        ++s.counts.served;
        // A few bytes into an empty socket: this never waits.
        ::send(p.fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        return true;
    }
}

void Expire(ControlServer& s) {
    std::uint64_t ticks = 0;
    [[maybe_unused]] const ssize_t n = ::read(s.timerFd, &ticks, sizeof ticks);
    const auto now = Clock::now();
    for (std::size_t i = s.peers.size(); i-- > 0;) {
        if (s.peers[i].deadline <= now) {
            ++s.counts.dropped;
            Drop(s, i);
        }
    }
}

}  // namespace

ControlStart StartControlServer(const VisibilityHooks& hooks, ControlServerHandle* server, std::string* error,
                                const std::string& folder) {
    ControlServerHandle s(new ControlServer);
    s->hooks = hooks;
    s->folderFd = OpenRuntimeFolder(folder, error);
    if (s->folderFd < 0) return ControlStart::Failed;
    s->lockFd = ::openat(s->folderFd, kLockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (s->lockFd < 0) {
        if (error) *error = "cannot open the lock " + folder + "/" + kLockName + ": " + std::strerror(errno);
        return ControlStart::Failed;
    }
    if (::flock(s->lockFd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            if (error) *error = "zkbd-desktop already runs for this user (pid " + HolderPid(s->lockFd) + ")";
            return ControlStart::AnotherRuns;
        }
        if (error) *error = "cannot take the lock " + folder + "/" + kLockName + ": " + std::strerror(errno);
        return ControlStart::Failed;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(s->lockFd, 0) != 0 || ::pwrite(s->lockFd, pid.data(), pid.size(), 0) < 0) {
        // The pid is only for the message of a second start.
    }
    // We hold the lock: a socket still there is a dead instance's.
    ::unlinkat(s->folderFd, kControlSocketName, 0);
    sockaddr_un address{};
    SocketAddressIn(s->folderFd, kControlSocketName, &address);
    s->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const std::string self = std::string(address.sun_path);
    if (s->listenFd < 0 || ::bind(s->listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(self.c_str(), 0600) != 0 || ::listen(s->listenFd, 16) != 0) {
        if (error) *error = "cannot listen on " + folder + "/" + kControlSocketName + ": " + std::strerror(errno);
        return ControlStart::Failed;
    }
    s->epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    s->timerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (s->epollFd < 0 || s->timerFd < 0 || !Watch(s->epollFd, s->listenFd) || !Watch(s->epollFd, s->timerFd)) {
        if (error) *error = std::string("cannot make the control socket's poll set: ") + std::strerror(errno);
        return ControlStart::Failed;
    }
    *server = std::move(s);
    return ControlStart::Started;
}

void StopControlServer(ControlServer* s) {
    if (!s) return;
    for (Peer& p : s->peers) ::close(p.fd);
    if (s->listenFd >= 0 && s->lockFd >= 0) ::unlinkat(s->folderFd, kControlSocketName, 0);
    CloseIf(s->listenFd);
    CloseIf(s->epollFd);
    CloseIf(s->timerFd);
    CloseIf(s->lockFd);  // lets go of the lock
    CloseIf(s->folderFd);
    delete s;
}

int ControlServerFd(const ControlServer& server) { return server.epollFd; }

void HandleControlServer(ControlServer& s) {
    epoll_event events[16];
    const int n = ::epoll_wait(s.epollFd, events, 16, 0);
    bool expire = false;
    bool accept = false;
    std::vector<int> readable;
    for (int i = 0; i < n; ++i) {
        const int fd = events[i].data.fd;
        if (fd == s.listenFd) accept = true;
        else if (fd == s.timerFd) expire = true;
        else readable.push_back(fd);
    }
    for (int fd : readable) {
        const auto it = std::find_if(s.peers.begin(), s.peers.end(), [fd](const Peer& p) { return p.fd == fd; });
        if (it == s.peers.end()) continue;
        if (Read(s, *it)) Drop(s, static_cast<std::size_t>(it - s.peers.begin()));
    }
    if (expire) Expire(s);
    if (accept) Accept(s);
    ArmTimer(s);
    s.counts.connected = static_cast<int>(s.peers.size());
}

ControlServerCounts ControlServerCountsOf(const ControlServer& server) { return server.counts; }

}  // namespace desktop
