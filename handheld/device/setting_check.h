// The keyboard's settings as a script or a program on the desktop sets them:
// the names and kinds the keyboard's settings record reads (one table,
// kSettingFields), plus the Fx texts below Fx\1 to Fx\14, and warnings for
// a skin or language the device does not have.
#pragma once

#include <string>

namespace handheld {

struct SettingInfo {
    std::string name;  // as the keyboard spells it ("Skin", "Fx\3")
    bool number = false;
};

// Whether the keyboard reads NAME (or Fx\N); false with the reason and the
// closest name ("did you mean ...").
bool LookUpSetting(const std::string& name, SettingInfo* info, std::string* error);

// On the current device: a warning when the value names a skin or a
// language the device does not have; empty when it is fine.
std::string SettingWarning(const SettingInfo& info, const std::u16string& text);

// Every name with its kind and meaning, a line each, for --help.
std::string SettingsHelp();

}  // namespace handheld
