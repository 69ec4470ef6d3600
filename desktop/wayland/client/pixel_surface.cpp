/*
 * Keeps a copy of the frame and draws it enlarged into at most three shared-memory buffers.
 * Present, SetZoom, UpdateScale and SetReady set pending_ and call Draw, which commits only when
 * the role is ready and a buffer is free; until then pending_ stays set and DrawPending can try
 * again. Each buffer has its own stale rectangle, because it may miss several frames while the
 * compositor holds it.
 */
#include "desktop/wayland/client/pixel_surface.h"

#include <algorithm>
#include <cmath>

namespace desktop::wayland {

struct PixelSurfaceEvents {
    static void Enter(void* data, wl_surface*, wl_output* output) {
        auto* s = static_cast<PixelSurface*>(data);
        s->entered_.push_back(output);
        s->UpdateScale();
    }
    static void Leave(void* data, wl_surface*, wl_output* output) {
        auto* s = static_cast<PixelSurface*>(data);
        std::erase(s->entered_, output);
        s->UpdateScale();
    }
};

namespace {
const wl_surface_listener kSurfaceEvents = {PixelSurfaceEvents::Enter, PixelSurfaceEvents::Leave};
// Most buffers the compositor may hold at once before the next frame waits.
constexpr std::size_t kMaxBuffers = 3;
}  // namespace

PixelSurface::PixelSurface(Connection& connection, int zoom) : connection_(connection), zoom_(std::max(1, zoom)) {
    surface_ = wl_compositor_create_surface(connection.Compositor());
    wl_surface_add_listener(surface_, &kSurfaceEvents, this);
    // Until it shows on an output, the largest scale there is: the first
    // frame is sharp on a single high-density screen.
    scale_ = connection.LargestScale();
    connection.Add(this);
}

PixelSurface::~PixelSurface() {
    connection_.Remove(this);
    buffers_.clear();
    if (surface_) wl_surface_destroy(surface_);
}

void PixelSurface::MarkAll() {
    for (auto& b : buffers_) b->AddStale({0, 0, frame_.width, frame_.height});
    pending_ = true;
}

bool PixelSurface::Present(const platform::Surface& frame, const RECT& damage) {
    if (frame.width != frame_.width || frame.height != frame_.height) {
        frame_ = frame;
        buffers_.clear();
        pending_ = true;
    } else {
        const int left = std::max<int>(0, damage.left), top = std::max<int>(0, damage.top);
        const int right = std::min<int>(frame.width, damage.right), bottom = std::min<int>(frame.height, damage.bottom);
        if (left >= right || top >= bottom) return true;
        // Only the damaged rectangle reaches frame_, so a change left out of damage would not be
        // shown. Busy buffers are marked as well, since they must catch up before their next
        // attach.
        for (int y = top; y < bottom; ++y) std::copy(frame.Row(y) + left, frame.Row(y) + right, frame_.Row(y) + left);
        for (auto& b : buffers_) b->AddStale({left, top, right, bottom});
        pending_ = true;
    }
    return Draw();
}

// Does not draw: the frame waits for SetReady or the next call that draws.
void PixelSurface::SetFrame(platform::Surface frame) {
    frame_ = std::move(frame);
    buffers_.clear();
    pending_ = true;
}

void PixelSurface::SetZoom(int zoom) {
    zoom = std::max(1, zoom);
    if (zoom == zoom_) return;
    zoom_ = zoom;
    buffers_.clear();
    pending_ = true;
    Draw();
}

void PixelSurface::SetReady(bool ready) {
    ready_ = ready;
    if (ready) {
        MarkAll();
        Draw();
    }
}

void PixelSurface::UpdateScale() {
    int scale = 1;
    for (wl_output* o : entered_) scale = std::max(scale, connection_.ScaleOf(o));
    if (entered_.empty()) scale = connection_.LargestScale();
    if (scale == scale_) return;
    scale_ = scale;
    buffers_.clear();
    pending_ = true;
    Draw();
}

// Null when three buffers are busy or when making one failed; Draw tells these apart by the count.
// A 480 x 160 frame at zoom 2 and scale 2 has factor 4 and needs 1920 x 640 pixels.
ShmBuffer* PixelSurface::FreeBuffer() {
    const int factor = zoom_ * scale_;
    for (auto& b : buffers_)
        if (!b->busy) return b.get();
    if (buffers_.size() >= kMaxBuffers) return nullptr;
    auto made = ShmBuffer::Make(connection_.Shm(), frame_.width * factor, frame_.height * factor);
    if (!made) return nullptr;
    made->AddStale({0, 0, frame_.width, frame_.height});
    buffers_.push_back(std::move(made));
    return buffers_.back().get();
}

bool PixelSurface::Draw() {
    if (!pending_ || !ready_ || frame_.width <= 0 || frame_.height <= 0) return true;
    ShmBuffer* b = FreeBuffer();
    if (!b) {
        // All held by the compositor: drawn when one comes back.
        if (buffers_.size() >= kMaxBuffers) return true;
        return false;
    }
    const int factor = zoom_ * scale_;
    const bool drawn = b->stalePart;
    const RECT r = b->stale;
    if (drawn) CopyEnlarged(frame_, r, factor, b->Pixels());
    b->stalePart = false;

    SIZE size = LogicalSize();
    // committedSize_ starts at zero, so the first draw calls the hook too. It runs before the
    // commit so that the role's new size and the buffer take effect together.
    if (size.cx != committedSize_.cx || size.cy != committedSize_.cy) {
        if (sizeHook_) sizeHook_(size);
        committedSize_ = size;
    }
    // Sent along with the first buffer drawn at this scale; the factor contains scale_, so the
    // buffer's sides divide evenly by it.
    if (scale_ != committedScale_) {
        wl_surface_set_buffer_scale(surface_, scale_);
        committedScale_ = scale_;
    }
    wl_surface_attach(surface_, b->Buffer(), 0, 0);
    // Damage is in buffer pixels: at factor 4 the stale rectangle {10, 5, 20, 8} becomes 40 x 12
    // pixels at (40, 20).
    if (drawn)
        wl_surface_damage_buffer(surface_, r.left * factor, r.top * factor, (r.right - r.left) * factor,
                                 (r.bottom - r.top) * factor);
    wl_surface_commit(surface_);
    b->busy = true;
    pending_ = false;
    ++commits_;
    return true;
}

// Rounds down rather than towards zero: at zoom 2, x = -0.5 gives -0.25 and so pixel -1, where a
// plain cast would give 0, inside the frame.
void PixelSurface::Pen(platform::PenKind kind, wl_fixed_t x, wl_fixed_t y) {
    // Coordinates may lie outside while the button holds the pen (a drag
    // out of the surface); the pen gets them as they are.
    const double fx = std::floor(wl_fixed_to_double(x) / zoom_);
    const double fy = std::floor(wl_fixed_to_double(y) / zoom_);
    if (pen_) pen_(kind, POINT{static_cast<LONG>(fx), static_cast<LONG>(fy)});
}

}  // namespace desktop::wayland
