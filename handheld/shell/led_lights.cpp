/*
 * Keeps the set of lit LEDs in step with the platform's LED listener and answers the window's
 * questions from that set. Which LED counts as vibration is read from the registry at each
 * question, so a changed setting takes effect at once.
 */
#include "handheld/shell/led_lights.h"

#include <windows.h>

#include <set>

#include "keyboard/files/keyboard_contract.h"
#include "platform/shell/led_state.h"

namespace handheld {
namespace {

std::set<unsigned> lit;

int StoredVibrationLed() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKeyboardSettingsKey, 0, 0, &key) != ERROR_SUCCESS) return -1;
    DWORD value = 0, type = 0, size = sizeof value;
    const LONG result = RegQueryValueExW(key, u"VibrateLED", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A missing value or one of another type counts as no vibration LED.
    return result == ERROR_SUCCESS && type == REG_DWORD ? static_cast<int>(value) : -1;
}

}  // namespace

void WatchLeds(std::function<void()> changed) {
    lit.clear();
    platform::SetLedListener([changed = std::move(changed)](unsigned led, int state) {
        // The set is updated before changed runs, so the callback can already ask for the new
        // state.
        if (state != 0)
            lit.insert(led);
        else
            lit.erase(led);
        if (changed) changed();
    });
}

void StopWatchingLeds() {
    platform::SetLedListener({});
    lit.clear();
}

bool AnyLedLit() { return !lit.empty(); }

bool VibrationOn() {
    const int led = StoredVibrationLed();
    return led >= 0 && lit.count(static_cast<unsigned>(led)) > 0;
}

}  // namespace handheld
