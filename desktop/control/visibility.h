// What the program lets the outside change: whether the keyboard is shown.
// Both the control socket and the D-Bus service call these; the program
// supplies them.
#pragma once

#include <functional>

namespace desktop {

struct VisibilityHooks {
    std::function<void(bool visible)> setVisible;
    std::function<bool()> isVisible;
};

}  // namespace desktop
