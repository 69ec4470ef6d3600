/*
 * Answers the one supported query, the OEM text, from the current device's profile.
 */
#include "platform/shell/system_parameters.h"

#include <string>

#include "platform/base/lasterror.h"
#include "platform/base/utf.h"
#include "platform/device/device.h"

BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, void* pvParam, UINT /*fWinIni*/) {
    if (uiAction != SPI_GETOEMINFO || !pvParam) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string oem = platform::FromUtf8(platform::Device::Current().profile().oemInfo);
    // Bytes become whole characters, rounded down: "ABC" needs 4 with its terminator, so 8 bytes
    // suffice and 7 give only 3.
    const size_t capacity = uiParam / sizeof(WCHAR);
    if (oem.size() + 1 > capacity) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto* out = static_cast<WCHAR*>(pvParam);
    // copy writes no terminator, hence the next line.
    oem.copy(out, oem.size());
    out[oem.size()] = 0;
    return TRUE;
}
