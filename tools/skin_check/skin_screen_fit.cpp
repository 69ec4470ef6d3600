/*
 * Finds what stops a panel from suiting screens of one width and words it as a message, an empty
 * string meaning nothing. Width is settled first, since it must match exactly; only then do the
 * ready profiles of that width decide the greatest height.
 */
#include "tools/skin_check/skin_screen_fit.h"

#include "platform/device/profile.h"

namespace skintool {

std::string PanelScreenProblem(int panelWidth, int panelHeight, int screenWidth) {
    std::string panel = "the panel " + std::to_string(panelWidth) + "x" + std::to_string(panelHeight);
    std::string screens = std::to_string(screenWidth) + "-pixel-wide screens";
    if (panelWidth < screenWidth) return panel + " is narrower than the " + screens + " it is shown on";
    if (panelWidth > screenWidth) return panel + " is wider than the " + screens + " it is shown on";
    int room = screenWidth;
    std::string lowest = std::to_string(screenWidth) + "x" + std::to_string(screenWidth);
    bool found = false;
    for (const std::string& name : platform::ReadyProfileNames()) {
        auto profile = platform::ReadyProfile(name);
        if (!profile || profile->screenWidth != screenWidth) continue;
        int above = profile->screenHeight - profile->taskBarHeight;
        // The first match replaces the square guess even when it leaves more room; later ones
        // count only when they leave less.
        if (!found || above < room) room = above, lowest = name;
        found = true;
    }
    if (panelHeight > room)
        return panel + " is taller than the " + std::to_string(room) + " pixels above the task bar of the " + lowest +
               " screen";
    return "";
}

}  // namespace skintool
