// A small X11 application for the desktop keyboard's tests: it holds the
// focus, reads every key through an input method context
// (Xutf8LookupString), as toolkits do, and records the text and each focus
// change in files, so a test can compare what arrived.
//   x-probe TEXT-FILE FOCUS-FILE [KEYS-FILE]
// The window shows the text received. KEYS-FILE gets a line per key press:
// the keycode, the state, the keysym and the monotonic time in µs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

// Asking for the focus before the window manager has shown the window
// fails; it is asked again at the next expose.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: x-probe TEXT-FILE FOCUS-FILE [KEYS-FILE]\n");
        return 2;
    }
    std::setlocale(LC_ALL, "");
    XSetLocaleModifiers("");
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x-probe: no X display\n");
        return 2;
    }
    FILE* text = std::fopen(argv[1], "w");
    FILE* focus = std::fopen(argv[2], "w");
    FILE* keys = argc > 3 ? std::fopen(argv[3], "w") : nullptr;
    if (!text || !focus) return 2;
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 40, 40, 600, 200, 1,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "x-probe");
    XClassHint classHint{const_cast<char*>("x-probe"), const_cast<char*>("X-probe")};
    XSetClassHint(display, window, &classHint);
    XSelectInput(display, window, KeyPressMask | FocusChangeMask | ExposureMask | StructureNotifyMask);
    XIM im = XOpenIM(display, nullptr, nullptr, nullptr);
    XIC ic = im ? XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                            XNFocusWindow, window, nullptr)
                : nullptr;
    if (!ic) std::fprintf(stderr, "x-probe: no input method context; reading keys without one\n");
    XMapWindow(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);
    char** missing = nullptr;
    int missingCount = 0;
    char* fallback = nullptr;
    XFontSet fonts = XCreateFontSet(display, "-*-*-medium-r-normal--20-*-*-*-*-*-*-*,-*-*-*-*-*--*-*-*-*-*-*-*-*",
                                    &missing, &missingCount, &fallback);
    if (missing) XFreeStringList(missing);
    XSetErrorHandler(&IgnoreErrors);
    std::string received;
    bool focused = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (XFilterEvent(&event, None)) continue;
        switch (event.type) {
            case MapNotify:
                if (!focused) XSetInputFocus(display, window, RevertToParent, CurrentTime);
                break;
            case FocusIn:
            case FocusOut:
                std::fprintf(focus, "%s %d\n", event.type == FocusIn ? "in" : "out", event.xfocus.mode);
                std::fflush(focus);
                if (event.type == FocusIn) focused = true;
                if (event.type == FocusIn && ic) XSetICFocus(ic);
                break;
            case KeyPress: {
                char buffer[64] = {};
                KeySym keysym = 0;
                int length = 0;
                if (ic) {
                    Status status = 0;
                    length = Xutf8LookupString(ic, &event.xkey, buffer, sizeof buffer - 1, &keysym, &status);
                    if (status != XLookupChars && status != XLookupBoth) length = 0;
                } else {
                    length = XLookupString(&event.xkey, buffer, sizeof buffer - 1, &keysym, nullptr);
                }
                // Control characters say which key: ^C stays in the text
                // as the byte 3, as a terminal gets it.
                if (length > 0) {
                    std::fwrite(buffer, 1, static_cast<size_t>(length), text);
                    std::fflush(text);
                    received.append(buffer, static_cast<size_t>(length));
                }
                if (keys) {
                    // With the monotonic time it came, for latency figures.
                    timespec now{};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    std::fprintf(keys, "%u %u %lx %lld\n", event.xkey.keycode, event.xkey.state, keysym,
                                 static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
                    std::fflush(keys);
                }
                [[fallthrough]];
            }
            case Expose: {
                if (!focused) XSetInputFocus(display, window, RevertToParent, CurrentTime);
                XClearWindow(display, window);
                const std::string shown = received.size() > 60 ? received.substr(received.size() - 60) : received;
                if (fonts)
                    Xutf8DrawString(display, window, fonts, gc, 10, 40, shown.c_str(), static_cast<int>(shown.size()));
                else
                    XDrawString(display, window, gc, 10, 40, shown.c_str(), static_cast<int>(shown.size()));
                break;
            }
            default: break;
        }
    }
}
