/*
 * Probes the registry by opening CLSID below HKEY_CLASSES_ROOT and turns the answer
 * ERROR_REGISTRY_CORRUPT into advice naming the store's file on the host.
 */
#include "handheld/install/damaged_classes.h"

#include <windows.h>

#include "platform/device/device.h"

namespace handheld {

std::string DamagedClassesAdvice() {
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, 0, &key);
    if (opened == ERROR_SUCCESS) RegCloseKey(key);
    // A CLSID key that is merely missing, or another kind of failure, is not damage and gets no
    // advice.
    if (opened != ERROR_REGISTRY_CORRUPT) return {};
    const auto file = platform::Device::Current().RegistryDir() / "HKEY_CLASSES_ROOT.reg";
    return "the device's HKEY_CLASSES_ROOT store " + file.string() +
           " is damaged, so no input method can be found or registered; repair that file, or remove it (every "
           "class registered on the device is then forgotten) and run with --install again";
}

}  // namespace handheld
