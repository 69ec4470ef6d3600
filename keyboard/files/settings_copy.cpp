#include "keyboard/files/settings_copy.h"

#include <cstdlib>

WCHAR kVibrateMarker[] = u"?";

SettingsCopy::~SettingsCopy() { ReleaseSound(this); }

void ReleaseSound(SettingsCopy* settings) {
    if (settings->sound && settings->sound != kVibrateMarker) std::free(settings->sound);
    settings->sound = nullptr;
}
