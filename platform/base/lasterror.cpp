/*
 * Keeps one error code per thread, so threads cannot overwrite each other's.
 */
#include "platform/base/lasterror.h"

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD errorCode) { lastError = errorCode; }
