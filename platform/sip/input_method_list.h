// The input methods the device offers: classes under HKEY_CLASSES_ROOT\CLSID
// that carry "IsSIPInputMethod", with the library that serves each.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/sip/sip_api.h"

namespace platform {

struct InputMethodEntry {
    CLSID clsid;
    std::u16string name;        // the class key's default value
    std::u16string serverPath;  // InProcServer32's default value, a device path
};

// In the order the registry lists the class keys.
std::vector<InputMethodEntry> ListInputMethods();
// The entry of one class, or nothing when it is no input method.
std::optional<InputMethodEntry> FindInputMethod(const CLSID& clsid);

// HKEY_CURRENT_USER\ControlPanel\Sip "DefaultIm": read, and written.
std::optional<CLSID> ReadDefaultInputMethod();
bool WriteDefaultInputMethod(const CLSID& clsid);

}  // namespace platform
