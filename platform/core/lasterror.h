// The calling thread's last-error value.
#pragma once

#include "platform/core/types.h"

DWORD GetLastError();
void SetLastError(DWORD errorCode);
