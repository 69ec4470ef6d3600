/*
 * Searches for a first match and closes the search at once, since only existence matters.
 */
#include "options/framework/leftover_files.h"

#include <windows.h>

bool HasLeftoverFiles() {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(u"\\Windows\\FilesToBeDeleted\\ZKb*.tmp", &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}
