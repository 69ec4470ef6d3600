// Window handles are unique on the whole device: every process reserves
// blocks of values from one counter in the device's run/ folder, kept in a
// file that is locked while it is read and advanced.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/device/device.h"
#include "platform/window/window_state.h"

namespace platform::wm {

namespace {

constexpr DWORD kFirstHandle = 0x00010000;
constexpr DWORD kLastHandle = 0xFFFF0000;
constexpr DWORD kBlock = 64;

struct Reservation {
    std::filesystem::path runDir;
    DWORD next = 0;
    DWORD end = 0;
};

// Reads the counter, moves it on by one block and returns the block's start;
// 0 when the file cannot be used.
DWORD ReserveBlock(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    DWORD start = 0;
    if (::flock(fd, LOCK_EX) == 0) {
        char text[32] = {};
        ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        unsigned long value = n > 0 ? std::strtoul(text, nullptr, 10) : 0;
        if (value < kFirstHandle || value >= kLastHandle - kBlock) value = kFirstHandle;
        start = static_cast<DWORD>(value);
        // The new value is written over the old one before the rest is cut
        // off, so a process killed between the two leaves a readable count.
        std::string next = std::to_string(value + kBlock) + "\n";
        if (::pwrite(fd, next.data(), next.size(), 0) != static_cast<ssize_t>(next.size()) ||
            ::ftruncate(fd, static_cast<off_t>(next.size())) != 0)
            start = 0;
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return start;
}

}  // namespace

DWORD AllocateWindowHandle() {
    static Reservation reservation;
    static DWORD fallback = 0x40000000u + (static_cast<DWORD>(::getpid()) % 0x1000u) * 0x10000u;
    auto runDir = Device::Current().RunDir();
    for (;;) {
        if (reservation.runDir != runDir || reservation.next >= reservation.end) {
            DWORD start = ReserveBlock(runDir / "window-handles");
            if (start == 0) return ++fallback;  // no run folder: unique in this process only
            reservation = {runDir, start, start + kBlock};
        }
        DWORD value = reservation.next++;
        if (!S().windows.count(value)) return value;
    }
}

}  // namespace platform::wm
