// The seam between the window manager and the painter. Every top-level
// window keeps a surface of its own size; it and its children paint into it
// through window device contexts, and the screen composites the surfaces of
// the visible top-level windows in z-order.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "../base/types.h"

namespace platform {

// 32-bit pixels, 0x00RRGGBB, rows top-down, no padding.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Surface() = default;
    Surface(int w, int h, std::uint32_t fill = 0)
        : width(w > 0 ? w : 0), height(h > 0 ? h : 0), pixels(static_cast<std::size_t>(width) * height, fill) {}
    std::uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
};

// A device context that paints into surface for window: origin is where the
// window's client (0, 0) lies on the surface; only the clip rectangles (in
// surface coordinates) may be painted, e.g. the update region less the
// children. The window manager creates it for GetDC and BeginPaint. A null
// surface gives a context that measures text but paints nothing.
HDC CreateWindowDC(HWND window, std::shared_ptr<Surface> surface, POINT origin, std::vector<RECT> clip);

// Ends a window device context made by CreateWindowDC (ReleaseDC, EndPaint).
// Objects selected into it are not deleted.
void DestroyWindowDC(HDC dc);

}  // namespace platform
