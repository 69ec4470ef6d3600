/*
 * Supplies ticks and local time either from the host's clocks or from a counter that moves only
 * when told to. ResetClock chooses the source and sets the starting tick and date from the
 * profile; the other functions branch on that choice. The flag and counter are atomics read
 * without a lock, while the mutex keeps the starting tick and date together.
 */
#include "platform/device/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include "platform/device/device.h"

namespace platform {

namespace {

struct ClockState {
    std::atomic<bool> isVirtual{false};
    std::atomic<std::uint64_t> virtualNow{0};
    std::uint64_t startTick = 0;
    std::mutex mutex;
    std::tm bootTime{};  // local date and time when the virtual clock started
};

ClockState& State() {
    static ClockState state;
    return state;
}

// Opening the device runs ResetClock. Without this call an early caller would read the clock's
// defaults instead of the profile's settings.
void EnsureDevice() { (void)Device::Current(); }

std::uint64_t RealNow() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void FillSystemTime(const std::tm& tm, int milliseconds, SYSTEMTIME* out) {
    out->wYear = static_cast<WORD>(tm.tm_year + 1900);
    out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    out->wDay = static_cast<WORD>(tm.tm_mday);
    out->wHour = static_cast<WORD>(tm.tm_hour);
    out->wMinute = static_cast<WORD>(tm.tm_min);
    out->wSecond = static_cast<WORD>(tm.tm_sec);
    out->wMilliseconds = static_cast<WORD>(milliseconds);
}

}  // namespace

bool IsVirtualClock() {
    EnsureDevice();
    return State().isVirtual.load();
}

std::uint64_t Now64() {
    EnsureDevice();
    auto& s = State();
    return s.isVirtual.load() ? s.virtualNow.load() : RealNow();
}

void AdvanceClock(std::uint64_t milliseconds) {
    EnsureDevice();
    auto& s = State();
    if (s.isVirtual.load())
        s.virtualNow.fetch_add(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void AdvanceClockTo(std::uint64_t tick) {
    std::uint64_t now = Now64();
    // The test also keeps the unsigned difference from wrapping when tick is already past.
    if (tick > now) AdvanceClock(tick - now);
}

// Must not call EnsureDevice: it runs while the device is being opened under a lock that
// Device::Current would wait for.
void ResetClock(const Profile& profile) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.isVirtual = profile.virtualClock;
    s.startTick = profile.startTick;
    s.virtualNow = profile.startTick;
    std::tm tm{};
    // These values stand for whatever sscanf cannot read, so a date of "2026-5" means the first of
    // May.
    int year = 2026, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::sscanf(profile.date.c_str(), "%d-%d-%d", &year, &month, &day);
    std::sscanf(profile.time.c_str(), "%d:%d:%d", &hour, &minute, &second);
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = 0;
    s.bootTime = tm;
}

void LocalTime(SYSTEMTIME* time) {
    if (!time) return;
    auto& s = State();
    // Asked before the mutex is taken, because it may open the device and so run ResetClock, which
    // locks the same mutex.
    if (IsVirtualClock()) {
        std::tm tm;
        std::uint64_t elapsed;
        {
            std::lock_guard lock(s.mutex);
            tm = s.bootTime;
            elapsed = s.virtualNow.load() - s.startTick;
        }
        // timegm/gmtime keep the profile's wall time free of the host's zone.
        std::time_t t = timegm(&tm) + static_cast<std::time_t>(elapsed / 1000);
        std::tm now{};
        gmtime_r(&t, &now);
        // Whole seconds carry into the date and the rest becomes milliseconds: 1500 ms after
        // 23:59:59 is 00:00:00.500 on the next day. The weekday comes from gmtime_r, as bootTime
        // has none set.
        FillSystemTime(now, static_cast<int>(elapsed % 1000), time);
        return;
    }
    auto wall = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(wall);
    std::tm now{};
    localtime_r(&t, &now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count() % 1000;
    FillSystemTime(now, static_cast<int>(ms), time);
}

}  // namespace platform
