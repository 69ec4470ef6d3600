// Whether a panel suits the screens its images are shown on: as wide as the
// screens of its variant, and no taller than what lies above their task bar.
#pragma once

#include <string>

namespace skintool {

// What is wrong with a panel of the given size for the screens screenWidth
// pixels wide, or empty. Screens of a width no ready device profile has are
// taken to be square.
std::string PanelScreenProblem(int panelWidth, int panelHeight, int screenWidth);

}  // namespace skintool
