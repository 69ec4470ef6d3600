#include "tools/skin/mode_switch_failure.h"

#include "keyboard/files/skin_description.h"
#include "keyboard/state/keyboard_window.h"
#include "tools/skin/installed_skin.h"

namespace skintool {

std::string ModeSwitchFailure(const KeyboardWindow& kw, int mode, const std::string& language) {
    if (kw.layout.keyMapErrorReported)
        return mode == kModeNumSmall || mode == kModeNumLarge ? "the map Numeric is not valid"
                                                               : "the map " + language + " is not valid";
    if (kw.layout.skinErrorReported) return std::string("the skin has no usable ") + kModeNames[mode] + " image";
    if (kw.layout.modeErrorReported) return "not a mode";
    return "the mode image has no panel width";
}

}  // namespace skintool
