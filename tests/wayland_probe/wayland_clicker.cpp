// Clicks for the benchmarks on a wlroots compositor: reads lines
//   click X Y W H HOLD    (a point of the W x H output layout, the button
//                          held HOLD milliseconds, as a finger's tap)
// from stdin and answers each with the monotonic clock in microseconds at
// which the press and the release went out.
#include <time.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/desktop_wayland/virtual_pointer.h"

namespace {
long long Microseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}
}  // namespace

int main() {
    auto mouse = zkbd_test::VirtualPointer::Open();
    if (!mouse) {
        std::fputs("wayland_clicker: the compositor has no virtual pointer\n", stderr);
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string word;
        int x = 0, y = 0, w = 0, h = 0, hold = 0;
        if (!(in >> word >> x >> y >> w >> h) || word != "click") continue;
        in >> hold;
        mouse->MoveTo(x, y, w, h);
        const long long pressed = Microseconds();
        mouse->Press(true);
        if (hold > 0) std::this_thread::sleep_for(std::chrono::milliseconds(hold));
        const long long released = Microseconds();
        mouse->Press(false);
        std::printf("%lld %lld\n", pressed, released);
        std::fflush(stdout);
    }
    return 0;
}
