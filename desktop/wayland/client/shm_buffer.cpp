/*
 * Makes shared-memory pixel buffers and draws enlarged frame pixels into them. AddStale gathers
 * what a buffer is missing, CopyEnlarged fills it in through Pixels, and the caller sets busy on
 * attach; the compositor's release event clears it in Released. The caller must not write to a
 * buffer while it is busy.
 */
#include "desktop/wayland/client/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace desktop::wayland {

namespace {

void Released(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; }
const wl_buffer_listener kBufferEvents = {Released};

}  // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::Make(wl_shm* shm, int width, int height) {
    // The limit also keeps the byte count within the signed 32 bits the pool request takes: 16384
    // x 16384 x 4 is 1073741824.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    std::unique_ptr<ShmBuffer> b(new ShmBuffer);
    b->width_ = width;
    b->height_ = height;
    b->bytes_ = static_cast<std::size_t>(width) * height * 4;
    int fd = memfd_create("zkbd-pixels", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, static_cast<off_t>(b->bytes_)) != 0) {
        close(fd);
        return nullptr;
    }
    void* map = mmap(nullptr, b->bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    b->pixels_ = static_cast<std::uint32_t*>(map);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(b->bytes_));
    b->buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive and the mapping does not need the descriptor, so
    // both can go now.
    wl_shm_pool_destroy(pool);
    close(fd);
    // The listener keeps the object's address, which does not change when the unique_ptr is moved.
    wl_buffer_add_listener(b->buffer_, &kBufferEvents, b.get());
    b->stalePart = false;
    return b;
}

ShmBuffer::~ShmBuffer() {
    if (buffer_) wl_buffer_destroy(buffer_);
    if (pixels_) munmap(pixels_, bytes_);
}

void ShmBuffer::AddStale(const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (!stalePart) {
        stale = r;
        stalePart = true;
        return;
    }
    // One bounding box, gaps included: {0, 0, 10, 10} and {20, 0, 30, 10} give {0, 0, 30, 10}.
    stale.left = std::min(stale.left, r.left);
    stale.top = std::min(stale.top, r.top);
    stale.right = std::max(stale.right, r.right);
    stale.bottom = std::max(stale.bottom, r.bottom);
}

// Enlarges each frame row once, then copies that output row factor - 1 times. With a frame 4 wide
// and factor 2, output rows are 8 long: pixel (1, 1) fills indexes 18 and 19, then 26 and 27.
void CopyEnlarged(const platform::Surface& frame, const RECT& r, int factor, std::span<std::uint32_t> pixels) {
    const int left = std::max<int>(0, r.left), top = std::max<int>(0, r.top);
    const int right = std::min<int>(frame.width, r.right), bottom = std::min<int>(frame.height, r.bottom);
    const std::size_t rowWidth = static_cast<std::size_t>(frame.width) * factor;
    if (left >= right || top >= bottom || pixels.size() < rowWidth * frame.height * factor) return;
    for (int y = top; y < bottom; ++y) {
        const std::uint32_t* src = frame.Row(y);
        std::uint32_t* first = pixels.data() + static_cast<std::size_t>(y) * factor * rowWidth;
        std::uint32_t* out = first + static_cast<std::size_t>(left) * factor;
        for (int x = left; x < right; ++x)
            for (int i = 0; i < factor; ++i) *out++ = src[x];
        const std::size_t span = static_cast<std::size_t>(right - left) * factor;
        for (int i = 1; i < factor; ++i)
            std::copy_n(first + static_cast<std::size_t>(left) * factor, span,
                        first + i * rowWidth + static_cast<std::size_t>(left) * factor);
    }
}

}  // namespace desktop::wayland
