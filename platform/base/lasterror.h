// The calling thread's last-error value.
#pragma once

#include "types.h"

DWORD GetLastError();
void SetLastError(DWORD errorCode);
