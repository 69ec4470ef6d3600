#include "platform/shell/notification_led.h"

#include "platform/base/lasterror.h"
#include "platform/device/device.h"
#include "platform/device/journal.h"

namespace {

BOOL Refuse() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

UINT LedCount() { return static_cast<UINT>(platform::Device::Current().profile().ledCount); }

}  // namespace

BOOL NLedGetDeviceInfo(UINT infoId, void* output) {
    if (infoId != NLED_COUNT_INFO_ID || !output) return Refuse();
    static_cast<NLED_COUNT_INFO*>(output)->cLeds = LedCount();
    return TRUE;
}

BOOL NLedSetDevice(UINT deviceId, void* input) {
    if (deviceId != NLED_SETTINGS_INFO_ID || !input) return Refuse();
    const auto* settings = static_cast<const NLED_SETTINGS_INFO*>(input);
    if (settings->LedNum >= LedCount() || settings->OffOnBlink < 0 || settings->OffOnBlink > 2) return Refuse();
    platform::JournalWrite("led", {{"led", settings->LedNum}, {"state", settings->OffOnBlink}});
    return TRUE;
}
