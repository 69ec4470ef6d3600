// A wl_surface that shows a frame of the device's pixels (32-bit 0x00RRGGBB,
// as the handheld's screen backends take them) enlarged by a whole zoom,
// into wl_shm buffers at the output's whole scale (buffer_scale), so it is
// sharp on every output. It keeps its own copy of the frame, so it can draw
// again whenever the compositor asks (a new scale, a configure) and puts
// only the changed rectangle into a buffer the compositor gave back. The
// pen on it comes back in the frame's pixels. A role (layer surface,
// xdg toplevel) says when a buffer may be attached.
#pragma once

#include <functional>
#include <vector>

#include "desktop/wayland/client/connection.h"
#include "desktop/wayland/client/shm_buffer.h"
#include "platform/base/types.h"
#include "platform/gdi/surface.h"
#include "platform/window/drive.h"

namespace desktop::wayland {

using PenCallback = std::function<void(platform::PenKind kind, POINT framePoint)>;

class PixelSurface {
public:
    PixelSurface(Connection& connection, int zoom);
    ~PixelSurface();

    wl_surface* Surface() const { return surface_; }

    // Takes the frame's damaged rectangle (the whole frame when its size
    // changed) and shows it once the role allows. False when a buffer
    // could not be made (out of memory, no shared memory).
    bool Present(const platform::Surface& frame, const RECT& damage);
    const platform::Surface& Frame() const { return frame_; }
    void SetFrame(platform::Surface frame);

    // The size in surface units: the frame's times the zoom.
    int Zoom() const { return zoom_; }
    void SetZoom(int zoom);
    SIZE LogicalSize() const { return {frame_.width * zoom_, frame_.height * zoom_}; }
    int Scale() const { return scale_; }

    // The role allows buffers from now on (its first configure came); the
    // whole frame is drawn.
    void SetReady(bool ready);
    bool Ready() const { return ready_; }
    // Called before a commit that changes the logical size.
    void SetSizeHook(std::function<void(SIZE)> hook) { sizeHook_ = std::move(hook); }

    void SetPen(PenCallback pen) { pen_ = std::move(pen); }
    // From the connection: the pen at a point in surface units.
    void Pen(platform::PenKind kind, wl_fixed_t x, wl_fixed_t y);
    // From the connection: an output changed its scale.
    void UpdateScale();
    // From the connection after each dispatch: draws what waited for a
    // buffer the compositor gave back.
    bool DrawPending() { return Draw(); }

    // Commits drawn, for the tests and the benchmark.
    int Commits() const { return commits_; }

    PixelSurface(const PixelSurface&) = delete;
    PixelSurface& operator=(const PixelSurface&) = delete;

private:
    friend struct PixelSurfaceEvents;
    bool Draw();
    ShmBuffer* FreeBuffer();
    void MarkAll();

    Connection& connection_;
    wl_surface* surface_ = nullptr;
    platform::Surface frame_;
    int zoom_ = 1;
    int scale_ = 1;
    int committedScale_ = 0;
    SIZE committedSize_{0, 0};
    bool ready_ = false;
    bool pending_ = false;  // something to draw waits for a buffer or the role
    std::vector<wl_output*> entered_;
    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
    PenCallback pen_;
    std::function<void(SIZE)> sizeHook_;
    int commits_ = 0;
};

}  // namespace desktop::wayland
