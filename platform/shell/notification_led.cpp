/*
 * Checks requests to switch an LED, journals the accepted ones, and remembers the last state of
 * each LED. States and listener sit on one board shared by the whole process and guarded by one
 * mutex. A switch is journaled first, then stored, then passed to the listener on the caller's
 * thread.
 */
#include "platform/shell/notification_led.h"

#include <mutex>
#include <vector>

#include "platform/base/lasterror.h"
#include "platform/device/device.h"
#include "platform/device/journal.h"
#include "platform/shell/led_state.h"

namespace {

struct LedBoard {
    std::mutex lock;
    std::vector<int> states;
    std::function<void(unsigned, int)> listener;
};

LedBoard& Board() {
    static LedBoard board;
    return board;
}

BOOL Refuse() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

UINT LedCount() { return static_cast<UINT>(platform::Device::Current().profile().ledCount); }

void Remember(unsigned led, int state) {
    std::function<void(unsigned, int)> listener;
    {
        std::lock_guard<std::mutex> hold(Board().lock);
        auto& states = Board().states;
        // The list grows on demand: switching LED 2 first makes three entries, with 0 and 1 off.
        if (states.size() <= led) states.resize(led + 1, 0);
        states[led] = state;
        listener = Board().listener;
    }
    // Called outside the lock, so a listener may read the states.
    if (listener) listener(led, state);
}

}  // namespace

BOOL NLedGetDeviceInfo(UINT infoId, void* output) {
    if (infoId != NLED_COUNT_INFO_ID || !output) return Refuse();
    static_cast<NLED_COUNT_INFO*>(output)->cLeds = LedCount();
    return TRUE;
}

BOOL NLedSetDevice(UINT deviceId, void* input) {
    if (deviceId != NLED_SETTINGS_INFO_ID || !input) return Refuse();
    const auto* settings = static_cast<const NLED_SETTINGS_INFO*>(input);
    // OffOnBlink is signed, so both ends of its range need a test.
    if (settings->LedNum >= LedCount() || settings->OffOnBlink < 0 || settings->OffOnBlink > 2) return Refuse();
    platform::JournalWrite("led", {{"led", settings->LedNum}, {"state", settings->OffOnBlink}});
    Remember(settings->LedNum, settings->OffOnBlink);
    return TRUE;
}

namespace platform {

int LedState(unsigned led) {
    std::lock_guard<std::mutex> hold(Board().lock);
    // An LED the device has may still lie beyond the list if it was not switched yet.
    if (led >= LedCount() || led >= Board().states.size()) return 0;
    return Board().states[led];
}

void SetLedListener(std::function<void(unsigned led, int state)> listener) {
    std::lock_guard<std::mutex> hold(Board().lock);
    Board().listener = std::move(listener);
}

void ResetLedStates() {
    std::lock_guard<std::mutex> hold(Board().lock);
    // Only the states go; the listener stays registered.
    Board().states.clear();
}

}  // namespace platform
