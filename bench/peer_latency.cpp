// Starts an on-screen keyboard on an X display beside a probe application
// that holds the focus, says how long the keyboard took until its window
// was mapped, then clicks one of its letter keys with real X events (XTEST)
// and times each click until the key arrives at the probe. scripts/bench-peers
// runs every desktop keyboard through this.
//   peer_latency PROBE CLICKS FX FY SETTLE_MS PROGRAM [ARGUMENT...]
// PROBE is tests/desktop/probe's program; FX, FY where the letter key lies
// in the keyboard's window, as fractions of its width and height; SETTLE_MS
// how long the keyboard may settle after its map before the first click.
// Prints "map_ms=N", "window=WxH+X+Y", "key=KEYSYM" (the letter the clicks type),
// "latency_us=N,N,..." and "lost=N" (clicks that typed nothing within 2 s)
// on stdout. Exit status: 0 when a window was mapped and every click typed,
// 1 otherwise, 2 for bad usage.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

long long Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

pid_t OnlyChildOf(pid_t parent) {
    std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    long child = 0;
    return in >> child ? static_cast<pid_t>(child) : 0;
}

// The probe's lines, read without blocking longer than asked.
class ProbeLines {
public:
    explicit ProbeLines(int fd) : fd_(fd) {}
    bool Next(std::string* line, int timeoutMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto end = buffer_.find('\n');
            if (end != std::string::npos) {
                *line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
            char chunk[512];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_;
    std::string buffer_;
};

bool WaitForMap(Display* display, Window probe, Clock::time_point deadline) {
    const int fd = ConnectionNumber(display);
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MapNotify && e.xmap.window != probe) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, static_cast<int>(left > 0 ? left : 0));
    }
    return false;
}

// The keyboard's window: the largest viewable top-level window but the probe's.
bool KeyboardWindow(Display* display, Window probe, XWindowAttributes* found) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
    long best = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (children[i] == probe || !XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable)
            continue;
        const long area = static_cast<long>(a.width) * a.height;
        if (area > best) {
            best = area;
            *found = a;
        }
    }
    if (children) XFree(children);
    return best > 0;
}

void End(pid_t pid) {
    const pid_t target = OnlyChildOf(pid);
    kill(target > 0 ? target : pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 300 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(target > 0 ? target : pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: peer_latency PROBE CLICKS FX FY SETTLE_MS PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const int clicks = std::atoi(argv[2]);
    const double fx = std::atof(argv[3]);
    const double fy = std::atof(argv[4]);
    const int settle = std::atoi(argv[5]);
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "peer_latency: no display with the XTEST extension\n");
        return 2;
    }

    // The probe first, focused, before the keyboard starts.
    int out[2];
    if (pipe(out) != 0) return 2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t probePid = 0;
    char* probeArgv[] = {argv[1], nullptr};
    if (posix_spawn(&probePid, argv[1], &actions, nullptr, probeArgv, environ) != 0) {
        std::fprintf(stderr, "peer_latency: cannot start the probe %s\n", argv[1]);
        return 2;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    ProbeLines probe(out[0]);
    std::string line;
    Window probeWindow = 0;
    if (!probe.Next(&line, 10000) || std::sscanf(line.c_str(), "ready %lx", &probeWindow) != 1) {
        std::fprintf(stderr, "peer_latency: the probe did not come up\n");
        End(probePid);
        return 2;
    }

    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[6], nullptr, nullptr, argv + 6, environ) != 0) {
        std::fprintf(stderr, "peer_latency: cannot start %s\n", argv[6]);
        End(probePid);
        return 2;
    }
    const bool mapped = WaitForMap(display, probeWindow, start + std::chrono::seconds(20));
    if (mapped)
        std::printf("map_ms=%.2f\n", std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(settle));

    std::vector<long long> latencies;
    int lost = 0;
    int focusLost = 0;
    XWindowAttributes keyboard{};
    if (mapped && KeyboardWindow(display, probeWindow, &keyboard)) {
        std::printf("window=%dx%d+%d+%d\n", keyboard.width, keyboard.height, keyboard.x, keyboard.y);
        const int x = keyboard.x + static_cast<int>(fx * keyboard.width);
        const int y = keyboard.y + static_cast<int>(fy * keyboard.height);
        std::string key;
        for (int i = 0; i < clicks; ++i) {
            XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
            XSync(display, False);
            const long long t0 = Now();
            XTestFakeButtonEvent(display, 1, True, CurrentTime);
            XTestFakeButtonEvent(display, 1, False, CurrentTime);
            XFlush(display);
            long long arrived = 0;
            const auto deadline = Clock::now() + std::chrono::seconds(2);
            while (!arrived && Clock::now() < deadline) {
                if (!probe.Next(&line, 50)) continue;
                if (line == "focus-out") ++focusLost;
                char sym[32] = {}, text[64] = {};
                long long at = 0;
                // The letter itself; a modifier a keyboard presses around it is not the key.
                unsigned long code = 0;
                if (std::sscanf(line.c_str(), "key %31s %63s %lld", sym, text, &at) == 3 && at >= t0 &&
                    std::sscanf(sym, "%lx", &code) == 1 && ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z'))) {
                    arrived = at;
                    if (key.empty()) key = sym;
                }
            }
            if (arrived) latencies.push_back((arrived - t0) / 1000);
            else ++lost;
            // Let the key's release and anything after it pass before the next click.
            while (probe.Next(&line, 60))
                if (line == "focus-out") ++focusLost;
        }
        std::printf("key=%s\n", key.empty() ? "none" : key.c_str());
    }
    std::ostringstream list;
    for (std::size_t i = 0; i < latencies.size(); ++i) list << (i ? "," : "") << latencies[i];
    std::printf("latency_us=%s\nlost=%d\nfocus_lost=%d\n", list.str().c_str(), lost, focusLost);
    std::fflush(stdout);
    End(pid);
    End(probePid);
    XCloseDisplay(display);
    return mapped && lost == 0 ? 0 : 1;
}
