// The platform's version, as the device profile gives it.
#pragma once

#include "../base/types.h"

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
};
using OSVERSIONINFO = OSVERSIONINFOW;
using LPOSVERSIONINFOW = OSVERSIONINFOW*;

#define VER_PLATFORM_WIN32_CE 3u

// Fills the record from the profile's PlatformMajor, PlatformMinor and
// PlatformBuild. False (ERROR_INVALID_PARAMETER) for a null record or one
// whose size field is smaller than the record.
BOOL GetVersionExW(LPOSVERSIONINFOW info);
