#include "tools/skin/mode_switch_failure.h"

#include "keyboard/files/skin_description.h"
#include "keyboard/state/keyboard_window.h"
#include "tools/skin/installed_skin.h"

namespace skintool {

std::string ModeSwitchFailure(const KeyboardWindow& kw, int mode, const std::string& language) {
    // Reported, or waiting to be (the tool's keyboard runs in its quiet
    // first seconds, when nothing is shown).
    const int code = kw.layout.pendingReport;
    if (kw.layout.keyMapErrorReported || code == 2001 || code == 2002)
        return mode == kModeNumSmall || mode == kModeNumLarge ? "the map Numeric is not valid"
                                                               : "the map " + language + " is not valid";
    if (kw.layout.skinErrorReported || code == 2003)
        return std::string("the skin has no usable ") + kModeNames[mode] + " image";
    if (kw.layout.modeErrorReported || code == 2004) return "not a mode";
    return "the mode image has no panel width";
}

}  // namespace skintool
