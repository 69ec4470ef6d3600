// The keyboard's own start: the built ZKBDSVR installed into a device and
// loaded as the SIP manager loads it, then Select to the first frame of the
// default skin painted on the screen (Select, GetInfo, ReceiveSipInfo,
// Showing, the window shown and painted). Also the keyboard's heap: every
// byte malloc (and so new) holds, counted by the hook below, less what was
// held before Select; after the frame (heap_bytes) and at its highest at any
// moment during Select and the frame (heap_peak_bytes). Goal: both under 2 MB.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>

#include <sip.h>

#include "handheld/install/install_keyboard.h"
#include "platform/device/profile.h"
#include "platform/sip/sip_manager.h"
#include "platform/window/drive.h"
#include "tests/support/sip_callback_stand_in.h"
#include "tests/support/temp_device.h"

// The counting hook: this program's malloc family forwards to the C
// library's and keeps the bytes held.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

std::atomic<long long> heldBytes{0};
std::atomic<long long> peakBytes{0};

void* Counted(void* p) {
    if (!p) return p;
    const long long now = heldBytes += static_cast<long long>(malloc_usable_size(p));
    long long peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}

void Uncount(void* p) {
    if (p) heldBytes -= static_cast<long long>(malloc_usable_size(p));
}

}  // namespace

extern "C" {
void* malloc(size_t size) { return Counted(__libc_malloc(size)); }
void* calloc(size_t n, size_t size) { return Counted(__libc_calloc(n, size)); }
void* realloc(void* p, size_t size) {
    Uncount(p);
    return Counted(__libc_realloc(p, size));
}
void free(void* p) {
    Uncount(p);
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }
int posix_memalign(void** out, size_t alignment, size_t size) {
    void* p = Counted(__libc_memalign(alignment, size));
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}

namespace {

const CLSID kKeyboardClass = {0x6F1E2B40, 0x3C9A, 0x4D57, {0x8E, 0x21, 0xB7, 0xA4, 0xC0, 0xD9, 0x5E, 0x13}};

void SelectToFirstFrame(benchmark::State& state, const char* profile) {
    testing_support::TempDevice device(profile);
    handheld::InstallSource source;
    source.library = ZKBDSVR_PATH;
    source.dataDir = ZKBD_BUILT_DATA_DIR;
    if (!handheld::InstallKeyboard(source).ok) {
        state.SkipWithError("the keyboard does not install");
        return;
    }
    long long heapAfterFrame = 0, peak = 0;
    {
        platform::SipManager manager;
        if (FAILED(manager.Load(kKeyboardClass))) {
            state.SkipWithError("the keyboard does not load");
            return;
        }
        IInputMethod* method = manager.InputMethod();
        testing_support::SipCallbackStandIn callback;
        callback.sipWindow = manager.Window();
        method->Deselect();
        using Clock = std::chrono::steady_clock;
        for (auto _ : state) {
            const long long before = heldBytes.load();
            peakBytes = before;
            const auto t0 = Clock::now();
            method->RegisterCallback(&callback);
            method->Select(manager.Window());
            method->RegisterCallback(&callback);
            IMINFO info{};
            info.cbSize = sizeof info;
            method->GetInfo(&info);
            callback.SetImInfo(&info);
            SIPINFO sip{};
            sip.cbSize = sizeof sip;
            sip.fdwFlags = SIPF_ON | SIPF_DOCKED | SIPF_LOCKED;
            sip.rcSipRect = info.rcSipRect;
            method->ReceiveSipInfo(&sip);
            method->Showing();
            ShowWindow(manager.Window(), SW_SHOW);
            HWND keyboard = GetWindow(manager.Window(), GW_CHILD);
            UpdateWindow(keyboard);
            const auto t1 = Clock::now();
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
            heapAfterFrame = heldBytes.load() - before;
            peak = std::max(peak, peakBytes.load() - before);
            if (!keyboard) state.SkipWithError("no keyboard window after Select");
            method->Hiding();
            ShowWindow(manager.Window(), SW_HIDE);
            method->Deselect();
        }
        method->Select(manager.Window());
    }
    state.counters["heap_bytes"] = static_cast<double>(heapAfterFrame);
    state.counters["heap_peak_bytes"] = static_cast<double>(peak);
    state.counters["heap_goal_met"] = heapAfterFrame < 2 * 1024 * 1024 && peak < 2 * 1024 * 1024 ? 1 : 0;
    platform::DestroyThreadWindows();
}
// Every ready profile: the heap goal holds on each.
const bool registered = [] {
    for (const std::string& name : platform::ReadyProfileNames())
        benchmark::RegisterBenchmark(("SelectToFirstFrame/" + name).c_str(),
                                     [name](benchmark::State& state) { SelectToFirstFrame(state, name.c_str()); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
