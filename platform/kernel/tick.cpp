#include "platform/kernel/tick.h"

#include <chrono>
#include <thread>

#include "platform/device/clock.h"

DWORD GetTickCount() { return static_cast<DWORD>(platform::Now64()); }

void Sleep(DWORD milliseconds) {
    if (milliseconds == INFINITE) {
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    platform::AdvanceClock(milliseconds);
}

void GetLocalTime(SYSTEMTIME* time) { platform::LocalTime(time); }

void GetSystemTime(SYSTEMTIME* time) {
    // The device keeps no time zone of its own: UTC and local time agree.
    platform::LocalTime(time);
}
