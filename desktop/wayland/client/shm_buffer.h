// One wl_shm buffer of 32-bit XRGB pixels in an anonymous shared memory
// file, and the part of it that no longer shows the frame (drawn again
// before it is attached next). The compositor holds it from attach to its
// release event.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <span>

#include "platform/base/types.h"
#include "platform/gdi/surface.h"

namespace desktop::wayland {

class ShmBuffer {
public:
    // Null when the memory or the buffer could not be made.
    static std::unique_ptr<ShmBuffer> Make(wl_shm* shm, int width, int height);
    ~ShmBuffer();

    wl_buffer* Buffer() const { return buffer_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::span<std::uint32_t> Pixels() { return {pixels_, static_cast<std::size_t>(width_) * height_}; }

    bool busy = false;   // attached and not given back yet
    RECT stale{};        // frame pixels it does not show yet
    bool stalePart = false;

    // Adds a rectangle of frame pixels to what it must draw again.
    void AddStale(const RECT& r);

    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

private:
    ShmBuffer() = default;
    wl_buffer* buffer_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
    std::size_t bytes_ = 0;
    int width_ = 0, height_ = 0;
};

// Copies the rectangle r of frame into pixels (a buffer of frame's size
// times factor, rows of width * factor), each frame pixel a factor x factor
// square. r is clipped to the frame.
void CopyEnlarged(const platform::Surface& frame, const RECT& r, int factor, std::span<std::uint32_t> pixels);

}  // namespace desktop::wayland
