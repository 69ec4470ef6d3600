// Clicks for the benchmarks on a wlroots compositor: reads lines
//   click X Y W H    (a point of the W x H output layout)
// from stdin and answers each with the monotonic clock in microseconds at
// which the press went out, then lets go.
#include <time.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/desktop_wayland/virtual_pointer.h"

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
        int x = 0, y = 0, w = 0, h = 0;
        if (!(in >> word >> x >> y >> w >> h) || word != "click") continue;
        mouse->MoveTo(x, y, w, h);
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        mouse->Press(true);
        mouse->Press(false);
        std::printf("%lld\n", static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000);
        std::fflush(stdout);
    }
    return 0;
}
