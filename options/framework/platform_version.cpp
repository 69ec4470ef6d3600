/*
 * Asks the system for its version once and keeps the answer; a failed query counts as older.
 */
#include "options/framework/platform_version.h"

#include <windows.h>

bool IsWindowsCE5OrLater() {
    static int known = -1;
    if (known < 0) {
        OSVERSIONINFOW version = {};
        version.dwOSVersionInfoSize = sizeof(version);
        known = GetVersionExW(&version) && version.dwMajorVersion > 4 ? 1 : 0;
    }
    return known == 1;
}
