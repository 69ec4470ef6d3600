// Until the painter is merged: window device contexts that only remember
// what they were made with, and a FillRect that paints their surface.
#include <windows.h>

#include <map>
#include <mutex>

#include "platform/gdi/surface.h"
#include "tests/platform/window_test_support.h"

namespace {

std::mutex mutex;
std::map<DWORD, window_test::StandInDC> dcs;
DWORD next = 0x5000;

}  // namespace

namespace window_test {

std::optional<StandInDC> FindStandInDC(HDC dc) {
    std::lock_guard lock(mutex);
    auto it = dcs.find(HandleValue(dc));
    if (it == dcs.end()) return std::nullopt;
    return it->second;
}

int OpenStandInDCs() {
    std::lock_guard lock(mutex);
    return static_cast<int>(dcs.size());
}

}  // namespace window_test

namespace platform {

HDC CreateWindowDC(HWND window, std::shared_ptr<Surface> surface, POINT origin, std::vector<RECT> clip) {
    std::lock_guard lock(mutex);
    DWORD value = next += 4;
    dcs[value] = {window, std::move(surface), origin, std::move(clip)};
    return HandleFromValue<HDC>(value);
}

void DestroyWindowDC(HDC dc) {
    std::lock_guard lock(mutex);
    dcs.erase(HandleValue(dc));
}

}  // namespace platform

// The brush stands for its colour here.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    auto d = window_test::FindStandInDC(dc);
    if (!d || !rect || !d->surface) return 0;
    auto colour = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(brush));
    for (const RECT& c : d->clip) {
        RECT r{std::max(c.left, rect->left + d->origin.x), std::max(c.top, rect->top + d->origin.y),
               std::min(c.right, rect->right + d->origin.x), std::min(c.bottom, rect->bottom + d->origin.y)};
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) d->surface->Row(y)[x] = colour;
    }
    return 1;
}
