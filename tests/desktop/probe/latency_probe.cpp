// The application keyboards type into when their latency is measured
// (scripts/bench-peers, bench/peer_latency.cpp): a small X11 window that
// takes the input focus and prints, for every key press it receives, the
// key, its text and the moment it arrived on the monotonic clock, which
// the measuring program shares.
//   desktop_latency_probe
// Prints "ready WINDOW" once it is mapped and focused, then one line per
// event: "key KEYSYM TEXT NANOSECONDS" (TEXT "-" when the key has none),
// "focus-out" and "focus-in". Ends on SIGTERM or when the display goes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <clocale>
#include <cstdio>
#include <ctime>

namespace {

long long Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main() {
    std::setlocale(LC_ALL, "");
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "desktop_latency_probe: cannot open the display\n");
        return 1;
    }
    XSetLocaleModifiers("");
    const int screen = DefaultScreen(display);
    // In the right bottom corner, clear of where keyboards put themselves.
    const int width = 320, height = 80;
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen),
                                              DisplayWidth(display, screen) - width,
                                              DisplayHeight(display, screen) - height - 200, width, height, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "latency probe");
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, window, &hints);
    XSelectInput(display, window, KeyPressMask | FocusChangeMask | StructureNotifyMask);
    // Text as a toolkit gets it: through an input method context when the
    // server has one.
    XIM im = XOpenIM(display, nullptr, nullptr, nullptr);
    XIC ic = im ? XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                            XNFocusWindow, window, nullptr)
                : nullptr;
    XMapWindow(display, window);
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == MapNotify && e.xmap.window == window) break;
    }
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    std::printf("ready 0x%lx\n", window);
    std::fflush(stdout);
    for (;;) {
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == KeyPress) {
            const long long at = Now();
            char text[64] = {};
            KeySym sym = NoSymbol;
            int n = 0;
            if (ic) {
                Status status = 0;
                n = Xutf8LookupString(ic, &e.xkey, text, sizeof text - 1, &sym, &status);
            } else {
                n = XLookupString(&e.xkey, text, sizeof text - 1, &sym, nullptr);
            }
            if (n < 0 || n >= static_cast<int>(sizeof text)) n = 0;
            text[n] = 0;
            for (int i = 0; i < n; ++i)
                if (static_cast<unsigned char>(text[i]) <= ' ') text[i] = '?';
            std::printf("key 0x%lx %s %lld\n", static_cast<unsigned long>(sym), n ? text : "-", at);
        } else if (e.type == FocusOut) {
            std::printf("focus-out\n");
        } else if (e.type == FocusIn) {
            std::printf("focus-in\n");
        }
        std::fflush(stdout);
    }
}
