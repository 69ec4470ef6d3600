// What a skin author must fix in one mode image: the panel split and the
// key-map panel's colours and areas.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tools/skin/skin_canvas.h"

namespace skintool {

struct MapFindings {
    std::set<int> keys;                  // key numbers painted in the map panel
    std::vector<std::string> problems;   // one line each
};

// image: the whole mode image; panels: 1 + HasMap + HasPressedState.
MapFindings CheckModeImage(const Canvas& image, int panels, bool hasMap);

}  // namespace skintool
