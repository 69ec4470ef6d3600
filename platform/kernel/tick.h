// Time as programs see it: the tick count and sleeping.
#pragma once

#include "../base/types.h"

// Milliseconds since the device started; 32 bits, so it wraps after 49.7 days.
DWORD GetTickCount();
// On the virtual clock this returns at once, with the clock moved on.
void Sleep(DWORD milliseconds);
// The local date and time of the device.
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);

#define INFINITE 0xFFFFFFFFu
