#include "keyboard/state/keyboard_window.h"

#include <cstdlib>

WCHAR kVibrateMarker[] = u"?";

void ReleaseSound(KeyboardWindow* kw) {
    if (kw->sound && kw->sound != kVibrateMarker) std::free(kw->sound);
    kw->sound = nullptr;
    std::free(kw->soundData);
    kw->soundData = nullptr;
}
