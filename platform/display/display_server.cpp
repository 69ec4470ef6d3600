// The handheld's side of the display socket. Everything here runs on the
// handheld's own thread: it polls the programs' connections between its
// steps, composes their windows with its own and routes the pen to them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <thread>
#include <unordered_set>

#include "platform/device/clock.h"
#include "platform/device/device.h"
#include "platform/device/journal.h"
#include "platform/display/crossing_messages.h"
#include "platform/display/display.h"
#include "platform/display/display_socket.h"
#include "platform/window/window_state.h"

namespace platform {

namespace {

using namespace display;
using Clock = std::chrono::steady_clock;

constexpr auto kSettleWait = std::chrono::seconds(10);
// On the device's clock: a program says hello at once, and a frame once
// begun comes whole; a peer slower than that is dropped, so that nobody
// stalls the others or the screen.
constexpr std::uint64_t kHelloLimitMs = 2000;
constexpr std::uint64_t kFrameLimitMs = 2000;
// What one poll reads of one program at most, so that a flood from one
// does not starve the rest.
constexpr std::size_t kReadPerPoll = 4u << 20;

struct TopWindow {
    DWORD handle = 0;
    RECT rect{};
    std::uint32_t flags = 0;
};

struct ConnectionFromClient {
    int fd = -1;
    int pid = 0;
    DWORD focus = 0, active = 0;
    std::unordered_set<DWORD> handles;
    std::vector<TopWindow> tops;  // topmost first
    std::u16string title;         // of its front window
    std::unordered_map<DWORD, Surface> surfaces;
    std::uint32_t idleSeq = 0;
    bool gone = false;
    bool welcomed = false;       // its hello came and was answered
    std::uint64_t since = 0;     // device tick of the connection, then of the frame begun
    FrameAssembler in;
};

struct Server {
    int listenFd = -1;
    std::filesystem::path socketPath;
    std::vector<std::unique_ptr<ConnectionFromClient>> clients;
    // Who is in front, most recent first; null is the handheld's own program.
    std::vector<ConnectionFromClient*> front{nullptr};
    std::set<int> expected;
    std::set<int> started;  // programs the handheld started, who may connect
    std::uint32_t seq = 0;
    std::uint64_t activity = 0;
    ConnectionFromClient* penClient = nullptr;
    // The window the next stroke is aimed at (AimPenAt), when one is.
    bool aimed = false;
    DWORD aimedWindow = 0;
    SipQuestionHandler sip = nullptr;
    std::thread::id thread;  // the handheld's, which alone reads and changes all this
};

Server* server = nullptr;

}  // namespace

namespace {

void BringToFront(ConnectionFromClient* client) {
    auto& f = server->front;
    f.erase(std::remove(f.begin(), f.end(), client), f.end());
    f.insert(f.begin(), client);
}

bool Send(ConnectionFromClient& c, HandheldToClient kind, const Writer& w) {
    if (c.gone) return false;
    if (!SendFrame(c.fd, static_cast<std::uint32_t>(kind), w.bytes())) c.gone = true;
    return !c.gone;
}

ConnectionFromClient* OwnerOf(DWORD handle) {
    if (!server) return nullptr;
    for (auto& c : server->clients)
        if (!c->gone && c->handles.count(handle)) return c.get();
    return nullptr;
}

bool PostToClient(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ConnectionFromClient* c = OwnerOf(HandleValue(window));
    if (!c) return false;
    if (!MayCross(message, static_cast<std::uint64_t>(wParam), static_cast<std::uint64_t>(lParam))) {
        JournalWrite("display-post-refused", {{"pid", c->pid}, {"message", static_cast<std::int64_t>(message)},
                                              {"wParam", static_cast<std::int64_t>(wParam)},
                                              {"lParam", static_cast<std::int64_t>(lParam)}});
        return false;
    }
    Writer w;
    w.U32(HandleValue(window)).U32(message).U64(static_cast<std::uint64_t>(wParam)).U64(static_cast<std::uint64_t>(lParam));
    ++server->activity;
    return Send(*c, HandheldToClient::Post, w);
}

bool ClientWindowExists(HWND window) { return OwnerOf(HandleValue(window)) != nullptr; }

// A program's front window by its title: the window it has active, else
// its topmost one.
HWND FindClientWindow(const std::u16string& title) {
    if (!server) return nullptr;
    for (auto& c : server->clients) {
        if (c->gone || c->title != title) continue;
        if (c->active && c->handles.count(c->active)) return HandleFromValue<HWND>(c->active);
        if (!c->tops.empty()) return HandleFromValue<HWND>(c->tops.front().handle);
    }
    return nullptr;
}

bool BringClientToFront(HWND window) {
    ConnectionFromClient* c = OwnerOf(HandleValue(window));
    if (!c) return false;
    BringToFront(c);
    ++server->activity;
    return true;
}

bool HasVisibleTop(const ConnectionFromClient& c) {
    return std::any_of(c.tops.begin(), c.tops.end(), [](const TopWindow& t) { return t.flags & kTopVisible; });
}

void ReadWindows(ConnectionFromClient& c, Reader& r) {
    std::uint32_t focus = 0, active = 0, count = 0;
    if (!r.U32(&focus) || !r.U32(&active) || !r.U32(&count) || count > r.Left() / 4) return;
    std::unordered_set<DWORD> handles;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t h = 0;
        r.U32(&h);
        handles.insert(h);
    }
    std::uint32_t topCount = 0;
    if (!r.U32(&topCount) || topCount > r.Left() / 24) return;
    std::vector<TopWindow> tops(topCount);
    for (auto& t : tops) {
        std::uint32_t h = 0;
        std::int32_t l = 0, tp = 0, rt = 0, b = 0;
        r.U32(&h);
        r.I32(&l);
        r.I32(&tp);
        r.I32(&rt);
        r.I32(&b);
        r.U32(&t.flags);
        t.handle = h;
        t.rect = {l, tp, rt, b};
    }
    std::uint32_t titleLength = 0;
    std::u16string title;
    if (!r.U32(&titleLength) || titleLength > kMaxTitle) return;
    title.resize(titleLength);
    r.Bytes(title.data(), titleLength * sizeof(char16_t));
    if (!r.ok()) return;
    const bool hadVisible = HasVisibleTop(c);
    const DWORD oldActive = c.active;
    c.focus = focus;
    c.active = active;
    c.handles = std::move(handles);
    c.tops = std::move(tops);
    c.title = std::move(title);
    for (auto it = c.surfaces.begin(); it != c.surfaces.end();)
        it = c.handles.count(it->first) ? std::next(it) : c.surfaces.erase(it);
    // A program that shows a window or activates another comes to the front;
    // one with nothing left on the screen leaves it.
    if ((HasVisibleTop(c) && !hadVisible) || (active && active != oldActive)) BringToFront(&c);
    if (!HasVisibleTop(c)) {
        auto& f = server->front;
        f.erase(std::remove(f.begin(), f.end(), &c), f.end());
        f.push_back(&c);
    }
}

void Answer(ConnectionFromClient& c, std::uint32_t id, const Writer& rest) {
    Writer w;
    w.U32(id).Bytes(rest.bytes().data(), rest.bytes().size());
    Send(c, HandheldToClient::Answer, w);
}

void Handle(ConnectionFromClient& c, const Frame& frame) {
    Reader r(frame.payload);
    const auto kind = static_cast<ClientToHandheld>(frame.kind);
    if (kind != ClientToHandheld::Idle) ++server->activity;
    switch (kind) {
        case ClientToHandheld::Windows: ReadWindows(c, r); break;
        case ClientToHandheld::Surface: {
            std::uint32_t h = 0, width = 0, height = 0;
            if (!r.U32(&h) || !r.U32(&width) || !r.U32(&height) || width > 4096 || height > 4096 ||
                r.Left() != static_cast<std::size_t>(width) * height * 4 || !c.handles.count(h))
                break;
            Surface s(static_cast<int>(width), static_cast<int>(height));
            r.Bytes(s.pixels.data(), r.Left());
            c.surfaces[h] = std::move(s);
            break;
        }
        case ClientToHandheld::Idle: r.U32(&c.idleSeq); break;
        case ClientToHandheld::Post: {
            std::uint32_t h = 0, message = 0;
            std::uint64_t wParam = 0, lParam = 0;
            if (!r.U32(&h) || !r.U32(&message) || !r.U64(&wParam) || !r.U64(&lParam)) break;
            if (!MayCross(message, wParam, lParam)) {
                JournalWrite("display-post-refused",
                             {{"pid", c.pid}, {"message", static_cast<std::int64_t>(message)},
                              {"wParam", static_cast<std::int64_t>(wParam)}, {"lParam", static_cast<std::int64_t>(lParam)}});
                break;
            }
            PostMessageW(HandleFromValue<HWND>(h), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
            break;
        }
        case ClientToHandheld::AskIsWindow: {
            std::uint32_t id = 0, h = 0;
            if (!r.U32(&id) || !r.U32(&h)) break;
            Writer w;
            w.U32(IsWindow(HandleFromValue<HWND>(h)) ? 1 : 0);
            Answer(c, id, w);
            break;
        }
        case ClientToHandheld::AskSip: {
            std::uint32_t id = 0, call = 0;
            if (!r.U32(&id) || !r.U32(&call)) break;
            Writer w;
            if (!server->sip || !server->sip(static_cast<SipCall>(call), r, w)) {
                w = Writer();
                w.U32(0);
            }
            Answer(c, id, w);
            break;
        }
        case ClientToHandheld::AskFindWindow: {
            std::uint32_t id = 0, length = 0;
            if (!r.U32(&id) || !r.U32(&length) || length > kMaxTitle) break;
            std::u16string title(length, u'\0');
            r.Bytes(title.data(), length * sizeof(char16_t));
            if (!r.ok()) break;
            HWND found = FindWindowW(nullptr, title.c_str());
            Writer w;
            w.U32(HandleValue(found));
            Answer(c, id, w);
            break;
        }
        case ClientToHandheld::ToFront: {
            std::uint32_t h = 0;
            if (!r.U32(&h)) break;
            HWND window = HandleFromValue<HWND>(h);
            // The handheld's own window, or another program's.
            if (!BringClientToFront(window) && IsWindow(window)) {
                SetForegroundWindow(window);
                BringToFront(nullptr);
            }
            break;
        }
        case ClientToHandheld::Hello: break;
    }
}

// The value of HANDHELD_DEVICE in a process's environment, or empty.
std::string DeviceNamedBy(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::string entry;
    while (std::getline(in, entry, '\0'))
        if (entry.rfind("HANDHELD_DEVICE=", 0) == 0) return entry.substr(16);
    return {};
}

// Only the device's owner reaches the socket (its folder is the owner's
// alone); of the owner's processes, the handheld itself, the programs it
// started and those started for this device may connect.
bool PeerMayConnect(int fd, std::string* why, int* peerPid) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        *why = "no credentials";
        return false;
    }
    *peerPid = peer.pid;
    if (peer.uid != ::geteuid()) {
        *why = "another user (uid " + std::to_string(peer.uid) + ")";
        return false;
    }
    if (peer.pid == ::getpid() || server->started.count(peer.pid)) return true;
    const std::string named = DeviceNamedBy(peer.pid);
    std::error_code ec;
    if (!named.empty() &&
        std::filesystem::equivalent(std::filesystem::absolute(named), Device::Current().RunDir().parent_path(), ec))
        return true;
    *why = "neither started by the handheld nor naming this device";
    return false;
}

void Accept() {
    for (;;) {
        const int fd = ::accept4(server->listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        std::string why;
        int peerPid = 0;
        if (!PeerMayConnect(fd, &why, &peerPid)) {
            JournalWrite("display-client-refused", {{"pid", peerPid}, {"why", why}});
            ::close(fd);
            continue;
        }
        // The hello comes while the others go on; see Welcome.
        auto c = std::make_unique<ConnectionFromClient>();
        c->fd = fd;
        c->pid = peerPid;
        c->since = Now64();
        server->clients.push_back(std::move(c));
    }
}

void Drop(ConnectionFromClient& c, const char* why) {
    if (c.gone) return;
    JournalWrite("display-client-dropped", {{"pid", c.pid}, {"why", std::string(why)}});
    c.gone = true;
}

// The first frame of a program is its hello; anything else is no program of
// ours.
void Welcome(ConnectionFromClient& c, const Frame& hello) {
    Reader r(hello.payload);
    std::uint32_t pid = 0;
    if (hello.kind != static_cast<std::uint32_t>(ClientToHandheld::Hello) || !r.U32(&pid)) {
        Drop(c, "no hello");
        return;
    }
    c.pid = static_cast<int>(pid);
    c.welcomed = true;
    Writer w;
    w.U64(Now64()).U32(IsVirtualClock() ? 1 : 0);
    Send(c, HandheldToClient::Welcome, w);
    server->expected.erase(c.pid);
    server->front.push_back(&c);
    JournalWrite("display-client", {{"pid", c.pid}});
    ++server->activity;
}

// What the program has sent by now, without waiting for more.
void ReadClient(ConnectionFromClient& c) {
    unsigned char buffer[64 * 1024];
    std::size_t read = 0;
    while (!c.gone && read < kReadPerPoll) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
            c.gone = true;
            break;
        }
        read += static_cast<std::size_t>(n);
        const bool wasInFrame = c.in.InFrame();
        c.in.Add(buffer, static_cast<std::size_t>(n));
        while (!c.gone) {
            auto frame = c.in.Next();
            if (!frame) break;
            if (!c.welcomed) Welcome(c, *frame);
            else Handle(c, *frame);
        }
        if (c.in.broken()) c.gone = true;
        if (!wasInFrame || !c.in.InFrame()) c.since = Now64();
    }
}

// Drops the programs that have not said hello in time or leave a frame
// unfinished.
void DropSlow() {
    const std::uint64_t now = Now64();
    for (auto& c : server->clients) {
        if (c->gone) continue;
        if (!c->welcomed && now - c->since > kHelloLimitMs) Drop(*c, "no hello in time");
        else if (c->welcomed && c->in.InFrame() && now - c->since > kFrameLimitMs) Drop(*c, "frame not finished in time");
    }
}

void DropGone() {
    auto& clients = server->clients;
    for (auto it = clients.begin(); it != clients.end();) {
        ConnectionFromClient* c = it->get();
        if (!c->gone) {
            ++it;
            continue;
        }
        if (c->welcomed) JournalWrite("display-client-gone", {{"pid", c->pid}});
        auto& f = server->front;
        f.erase(std::remove(f.begin(), f.end(), c), f.end());
        if (server->penClient == c) server->penClient = nullptr;
        ::close(c->fd);
        it = clients.erase(it);
        ++server->activity;
    }
}

bool ProcessAlive(int pid) { return ::kill(pid, 0) == 0; }

}  // namespace

bool StartDisplayServer(std::string* error) {
    if (server) return true;
    const auto runDir = Device::Current().RunDir();
    std::error_code ec;
    std::filesystem::create_directories(runDir, ec);
    // The run folder is the device owner's alone (no one else may even look
    // up the socket in it), and must really be a folder of the owner's.
    struct stat folder {};
    if (::lstat(runDir.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != ::geteuid() ||
        ::chmod(runDir.c_str(), 0700) != 0) {
        if (error) *error = "the device's run folder " + runDir.string() + " is not a folder of this user's own";
        return false;
    }
    const int runFolder = display::OpenRunFolder(runDir);
    if (runFolder < 0) {
        if (error) *error = "the device's run folder " + runDir.string() + " cannot be opened";
        return false;
    }
    const sockaddr_un address = display::SocketAddress(runFolder);
    std::filesystem::remove(runDir / kSocketName, ec);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // Whatever the umask, the socket itself is the owner's only.
    const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    ::chmod((runDir / kSocketName).c_str(), 0600) == 0 && ::listen(fd, 16) == 0;
    ::close(runFolder);
    if (!ok) {
        if (fd >= 0) ::close(fd);
        if (error) *error = "the display socket in " + runDir.string() + " cannot be opened";
        return false;
    }
    server = new Server;
    server->listenFd = fd;
    server->socketPath = runDir / kSocketName;
    server->thread = std::this_thread::get_id();
    SetRemoteWindows({&PostToClient, &ClientWindowExists, &FindClientWindow, &BringClientToFront});
    SetDisplayServerHooks(&ClientScreenLayers, &RoutePenToClient);
    return true;
}

void StopDisplayServer() {
    if (!server) return;
    SetRemoteWindows({});
    SetDisplayServerHooks(nullptr, nullptr);
    for (auto& c : server->clients) ::close(c->fd);
    ::close(server->listenFd);
    std::error_code ec;
    std::filesystem::remove(server->socketPath, ec);
    delete server;
    server = nullptr;
}

bool DisplayServerRunning() { return server != nullptr; }

void ExpectDisplayClient(int pid) {
    if (!server) return;
    server->expected.insert(pid);
    server->started.insert(pid);
}

void SetSipQuestionHandler(SipQuestionHandler handler) {
    if (server) server->sip = handler;
}

void PollDisplayClients(int milliseconds) {
    if (!server) return;
    std::vector<pollfd> fds;
    fds.push_back({server->listenFd, POLLIN, 0});
    for (auto& c : server->clients) fds.push_back({c->fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), milliseconds) > 0) {
        // The connections polled are the first ones; those accepted now
        // wait for the next poll.
        for (std::size_t i = 1; i < fds.size(); ++i)
            if (fds[i].revents) ReadClient(*server->clients[i - 1]);
        if (fds[0].revents & POLLIN) Accept();
    }
    DropSlow();
    DropGone();
}

bool SettleDisplayClients() {
    if (!server) return false;
    const std::uint64_t before = server->activity;
    PollDisplayClients(0);
    const auto start = Clock::now();
    // A program just started: until it is on the screen or has ended.
    while (!server->expected.empty() && Clock::now() - start < kSettleWait) {
        for (auto it = server->expected.begin(); it != server->expected.end();)
            it = ProcessAlive(*it) ? std::next(it) : server->expected.erase(it);
        if (!server->expected.empty()) PollDisplayClients(10);
    }
    server->expected.clear();
    const std::uint32_t seq = ++server->seq;
    Writer tick;
    tick.U64(Now64()).U32(seq);
    for (auto& c : server->clients)
        if (c->welcomed) Send(*c, HandheldToClient::Tick, tick);
    const auto ticked = Clock::now();
    for (;;) {
        const bool waiting = std::any_of(server->clients.begin(), server->clients.end(), [&](const auto& c) {
            return !c->gone && c->welcomed && c->idleSeq != seq;
        });
        if (!waiting) break;
        if (Clock::now() - ticked > kSettleWait) {
            // A program that never catches up would hold every step.
            for (auto& c : server->clients)
                if (!c->gone && c->welcomed && c->idleSeq != seq) Drop(*c, "never idle");
            break;
        }
        PollDisplayClients(10);
    }
    DropGone();
    return server->activity != before;
}

std::vector<int> DisplayServerSockets() {
    std::vector<int> fds;
    if (!server) return fds;
    fds.push_back(server->listenFd);
    for (auto& c : server->clients)
        if (!c->gone) fds.push_back(c->fd);
    return fds;
}

int DisplayClientCount() {
    if (!server) return 0;
    return static_cast<int>(std::count_if(server->clients.begin(), server->clients.end(),
                                          [](const auto& c) { return c->welcomed && !c->gone; }));
}

HWND ForegroundClientTarget() {
    if (!server || server->front.empty() || !server->front.front()) return nullptr;
    const ConnectionFromClient& c = *server->front.front();
    if (!HasVisibleTop(c)) return nullptr;
    if (c.focus) return HandleFromValue<HWND>(c.focus);
    if (c.active) return HandleFromValue<HWND>(c.active);
    return nullptr;
}

std::optional<std::u16string> ForegroundClientTitle() {
    if (!server || server->front.empty() || !server->front.front()) return std::nullopt;
    const ConnectionFromClient& c = *server->front.front();
    if (!HasVisibleTop(c)) return std::nullopt;
    return c.title;
}

ClientLayers ClientScreenLayers() {
    ClientLayers layers;
    // A window shown on another thread of the handheld starts without them.
    if (!server || std::this_thread::get_id() != server->thread) return layers;
    auto add = [](std::vector<ClientWindowLayer>& out, const ConnectionFromClient& c, bool topmost) {
        for (auto it = c.tops.rbegin(); it != c.tops.rend(); ++it) {
            if (!(it->flags & kTopVisible) || ((it->flags & kTopTopmost) != 0) != topmost) continue;
            auto s = c.surfaces.find(it->handle);
            if (s == c.surfaces.end()) continue;
            out.push_back({HandleFromValue<HWND>(it->handle), it->rect, &s->second});
        }
    };
    // Bottom first: the programs behind the handheld's own, then those in front of it.
    const auto& f = server->front;
    const auto local = std::find(f.begin(), f.end(), nullptr);
    for (auto it = f.rbegin(); it != f.rend(); ++it) {
        if (!*it) continue;
        const bool behind = std::distance(f.begin(), it.base() - 1) > std::distance(f.begin(), local);
        add(behind ? layers.belowLocal : layers.aboveLocal, **it, false);
    }
    for (auto it = f.rbegin(); it != f.rend(); ++it)
        if (*it) add(layers.topmost, **it, true);
    return layers;
}

void AimPenAt(HWND window) {
    if (!server) return;
    server->aimed = true;
    server->aimedWindow = HandleValue(window);
}

std::vector<ScreenProgram> ScreenPrograms() {
    std::vector<ScreenProgram> programs;
    if (!server) return programs;
    for (ConnectionFromClient* c : server->front) {
        if (!c) programs.push_back({0, {}});
        else if (!c->gone && HasVisibleTop(*c)) programs.push_back({c->pid, c->title});
    }
    return programs;
}

void BringScreenProgramToFront(int pid) {
    if (!server) return;
    if (pid == 0) {
        BringToFront(nullptr);
        return;
    }
    for (auto& c : server->clients)
        if (!c->gone && c->pid == pid) {
            BringToFront(c.get());
            ++server->activity;
            return;
        }
}

void TellDisplayClientsScreenSize(int width, int height) {
    if (!server) return;
    Writer w;
    w.I32(width).I32(height);
    ++server->activity;
    for (auto& c : server->clients) Send(*c, HandheldToClient::Screen, w);
}

bool RoutePenToClient(PenKind kind, POINT p) {
    if (!server) return false;
    ConnectionFromClient* target = nullptr;
    if (kind == PenKind::Down && server->aimed) {
        // The host knows the window: its program takes the stroke, whatever
        // lies over the point on the device's screen.
        server->aimed = false;
        target = server->aimedWindow ? OwnerOf(server->aimedWindow) : nullptr;
        server->penClient = target;
        // A tap on the keyboard leaves the program in front where it is.
        if (target) BringToFront(target);
    } else if (kind == PenKind::Down || !server->penClient) {
        if (kind != PenKind::Down) return false;
        // Top first, as the screen is composed: the programs' topmost
        // windows, the handheld's shell windows (topmost or never active),
        // the programs in front of the handheld's own, its own, the rest.
        auto inside = [&](const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
        bool localShell = false, localNormal = false;
        {
            auto lock = wm::Locked();
            // A window of the handheld that holds the pen (an open menu)
            // takes the whole stroke, wherever it lands.
            if (wm::Find(wm::S().capture)) {
                server->penClient = nullptr;
                return false;
            }
            for (wm::Window* w : wm::S().topLevels) {
                if (!(w->style & WS_VISIBLE) || w->life != wm::Life::Alive || !inside(w->rect)) continue;
                if (IsShellWindow(w->exStyle)) localShell = true;
                else localNormal = true;
            }
        }
        auto clientHit = [&](ConnectionFromClient* c, bool topmost) {
            for (const TopWindow& t : c->tops)
                if ((t.flags & kTopVisible) && ((t.flags & kTopTopmost) != 0) == topmost && inside(t.rect)) return true;
            return false;
        };
        for (ConnectionFromClient* c : server->front)
            if (c && !target && clientHit(c, true)) target = c;
        if (!target && !localShell) {
            bool pastLocal = false;
            for (ConnectionFromClient* c : server->front) {
                if (!c) {
                    pastLocal = true;
                    continue;
                }
                if (pastLocal && localNormal) break;
                if (clientHit(c, false)) {
                    target = c;
                    break;
                }
            }
        }
        server->penClient = target;
        if (target) BringToFront(target);
        else if (localNormal && !localShell) BringToFront(nullptr);
    }
    target = server->penClient;
    if (!target) return false;
    if (kind == PenKind::Up) server->penClient = nullptr;
    Writer w;
    w.U32(static_cast<std::uint32_t>(kind)).I32(p.x).I32(p.y);
    ++server->activity;
    Send(*target, HandheldToClient::Pen, w);
    return true;
}

}  // namespace platform
