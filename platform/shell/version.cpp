/*
 * Reports the version numbers of the current device's profile as a Windows CE version record.
 */
#include "platform/shell/version.h"

#include "platform/base/lasterror.h"
#include "platform/device/device.h"

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
    // The caller sets the size field before the call; a larger value is accepted, and only the
    // fields known here are written.
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const platform::Profile& profile = platform::Device::Current().profile();
    info->dwMajorVersion = static_cast<DWORD>(profile.platformMajor);
    info->dwMinorVersion = static_cast<DWORD>(profile.platformMinor);
    info->dwBuildNumber = static_cast<DWORD>(profile.platformBuild);
    info->dwPlatformId = VER_PLATFORM_WIN32_CE;
    info->szCSDVersion[0] = 0;
    return TRUE;
}
