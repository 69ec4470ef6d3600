// Starts a program on an X display and says how long it took until its
// first window was mapped, from the X server's own MapNotify event, then
// lets it run a moment and ends it. scripts/bench-peers runs every peer
// through this.
//   peer_start SETTLE_MS PROGRAM [ARGUMENT...]
// Prints "map_ms=N" (wall time from just before the start) on stdout; the
// program's own status and output pass through. Exit status: 0 once a
// window was mapped, 1 when none was within 20 s, 2 for bad usage.
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The program's own process: /usr/bin/time runs it as its only child.
pid_t OnlyChildOf(pid_t parent) {
    std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    long child = 0;
    return in >> child ? static_cast<pid_t>(child) : 0;
}

bool WaitForMap(Display* display, Clock::time_point deadline) {
    const int fd = ConnectionNumber(display);
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MapNotify) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, static_cast<int>(left > 0 ? left : 0));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: peer_start SETTLE_MS PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const int settle = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "peer_start: cannot open the display\n");
        return 2;
    }
    // Without a window manager every top-level window is a child of the root,
    // so its mapping shows among the root's substructure events.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::fprintf(stderr, "peer_start: cannot start %s\n", argv[2]);
        return 2;
    }
    const bool mapped = WaitForMap(display, start + std::chrono::seconds(20));
    const auto mappedAt = Clock::now();
    if (mapped)
        std::printf("map_ms=%.2f\n", std::chrono::duration<double, std::milli>(mappedAt - start).count());
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(settle));
    // End the program itself, so that a wrapper such as /usr/bin/time still
    // reports on it; a program started bare is ended directly.
    pid_t target = OnlyChildOf(pid);
    kill(target > 0 ? target : pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    XCloseDisplay(display);
    return mapped ? 0 : 1;
}
