/*
 * Shows a text in a small centred window and blocks the caller until a click, a key press or the
 * end of the given seconds. The text is broken into lines first, since their number and widths
 * decide the window's size, and is drawn again on each Expose. The display stays the caller's and
 * is left open.
 */
#include "desktop/x11/message_window.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace desktop {

void ShowMessageWindow(Display* display, const std::string& text, int seconds) {
    const int screen = DefaultScreen(display);
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    // Without the font, 14 pixels a line and 6 a character stand in for its measurements.
    const int lineHeight = font ? font->ascent + font->descent + 2 : 14;
    auto widthOf = [&](const std::string& line) {
        return font ? XTextWidth(font, line.c_str(), static_cast<int>(line.size())) : static_cast<int>(line.size()) * 6;
    };
    // Broken into lines at spaces, as wide as the screen allows.
    const int room = std::max(40, std::min(DisplayWidth(display, screen) - 24, 480));
    std::vector<std::string> lines{""};
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        const std::string longer = lines.back().empty() ? word : lines.back() + " " + word;
        // A word goes onto a new line only if the current one has text, so a word wider than room
        // gets a line to itself instead of being split.
        if (!lines.back().empty() && widthOf(longer) > room) lines.push_back(word);
        else lines.back() = longer;
    }
    int textWidth = 0;
    for (const auto& line : lines) textWidth = std::max(textWidth, widthOf(line));
    // The 24 is a margin of 12 on each side, matching the 12 at which drawing starts.
    const int width = std::min(DisplayWidth(display, screen), textWidth + 24);
    const int height = lineHeight * static_cast<int>(lines.size()) + 24;
    ::Window window = XCreateSimpleWindow(display, RootWindow(display, screen),
                                          std::max(0, (DisplayWidth(display, screen) - width) / 2),
                                          std::max(0, (DisplayHeight(display, screen) - height) / 2),
                                          static_cast<unsigned>(width), static_cast<unsigned>(height), 1,
                                          BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "Zantro Keyboard");
    // Events are selected before mapping; otherwise the first Expose could be missed and the
    // window stay blank.
    XSelectInput(display, window, ExposureMask | ButtonPressMask | KeyPressMask);
    XMapRaised(display, window);
    GC gc = XCreateGC(display, window, 0, nullptr);
    if (font) XSetFont(display, gc, font->fid);
    XFlush(display);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < until) {
        // XPending also counts events Xlib has already read, which poll on the socket would not
        // see. The wait of 100 milliseconds lets the loop check the deadline while nothing
        // arrives.
        if (!XPending(display)) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose)
            for (std::size_t i = 0; i < lines.size(); ++i)
                XDrawString(display, window, gc, 12, 12 + (font ? font->ascent : 10) + static_cast<int>(i) * lineHeight,
                            lines[i].c_str(), static_cast<int>(lines[i].size()));
        done = event.type == ButtonPress || event.type == KeyPress;
    }
    XFreeGC(display, gc);
    if (font) XFreeFont(display, font);
    XDestroyWindow(display, window);
    // No later call here would send the queued destroy request, so it is flushed now.
    XFlush(display);
}

}  // namespace desktop
