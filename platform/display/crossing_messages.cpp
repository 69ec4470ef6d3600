#include "platform/display/crossing_messages.h"

#include <map>
#include <mutex>

#include "platform/window/messages.h"

namespace platform::display {

namespace {

std::mutex allowedLock;
std::map<std::uint32_t, PlainParameters>& Allowed() {
    static std::map<std::uint32_t, PlainParameters> allowed;
    return allowed;
}

// Key codes, characters with their repeat counts, command ids with the
// handle of a control: numbers all.
bool SystemMessageMayCross(std::uint32_t message, std::uint64_t lParam) {
    switch (message) {
        case WM_NULL:
        case WM_CLOSE:
        case WM_QUIT:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_SYSCHAR:
        case WM_COMMAND:
        case WM_CANCELMODE: return true;
        // Its lParam names the changed section by a pointer to text.
        case WM_SETTINGCHANGE: return lParam == 0;
        default: return false;
    }
}

}  // namespace

void AllowCrossingMessage(std::uint32_t message, PlainParameters check) {
    std::lock_guard guard(allowedLock);
    if (check) Allowed()[message] = check;
    else Allowed().erase(message);
}

void ForgetCrossingMessages() {
    std::lock_guard guard(allowedLock);
    Allowed().clear();
}

bool MayCross(std::uint32_t message, std::uint64_t wParam, std::uint64_t lParam) {
    if (message < WM_USER) return SystemMessageMayCross(message, lParam);
    std::lock_guard guard(allowedLock);
    auto it = Allowed().find(message);
    return it != Allowed().end() && it->second(wParam, lParam);
}

}  // namespace platform::display
