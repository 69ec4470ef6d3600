/*
 * Wraps one xdg-shell toplevel around a PixelSurface. Open creates the protocol objects with the
 * window itself as listener data, and the first Present of a non-empty frame makes the initial
 * commit through Start. The compositor's configure then arrives in SurfaceConfigure, which answers
 * it and marks the surface ready. The listeners hold the window's raw pointer, so it must stay at
 * one address while they live.
 */
#include "desktop/wayland/client/toplevel_window.h"

#include "xdg-shell-client-protocol.h"

namespace desktop::wayland {

struct ToplevelEvents {
    static void SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
        auto* w = static_cast<ToplevelWindow*>(data);
        // The acknowledgement takes effect with the next commit, so it has to go out before either
        // branch below.
        xdg_surface_ack_configure(surface, serial);
        // The compositor waits for a commit that carries the answer.
        if (!w->surface_->Ready())
            w->surface_->SetReady(true);
        else
            wl_surface_commit(w->surface_->Surface());
    }
    // Its size is its frame's: the compositor's suggestions are left alone.
    static void Configure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
    static void Close(void* data, xdg_toplevel*) {
        auto* w = static_cast<ToplevelWindow*>(data);
        if (w->close_) w->close_();
    }
    static void Bounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
    static void Capabilities(void*, xdg_toplevel*, wl_array*) {}
};

namespace {
const xdg_surface_listener kSurfaceEvents = {ToplevelEvents::SurfaceConfigure};
const xdg_toplevel_listener kToplevelEvents = {ToplevelEvents::Configure, ToplevelEvents::Close,
                                               ToplevelEvents::Bounds, ToplevelEvents::Capabilities};
}  // namespace

std::unique_ptr<ToplevelWindow> ToplevelWindow::Open(Connection& connection, std::string_view title,
                                                     std::string_view appId, int zoom, std::string* error) {
    if (!connection.HasXdgShell()) {
        if (error) *error = "the Wayland compositor has no xdg-shell for the options program's windows";
        return nullptr;
    }
    std::unique_ptr<ToplevelWindow> w(new ToplevelWindow(connection));
    w->surface_ = std::make_unique<PixelSurface>(connection, zoom);
    w->xdgSurface_ = xdg_wm_base_get_xdg_surface(connection.WmBase(), w->surface_->Surface());
    xdg_surface_add_listener(w->xdgSurface_, &kSurfaceEvents, w.get());
    w->toplevel_ = xdg_surface_get_toplevel(w->xdgSurface_);
    xdg_toplevel_add_listener(w->toplevel_, &kToplevelEvents, w.get());
    w->SetTitle(title);
    xdg_toplevel_set_app_id(w->toplevel_, std::string(appId).c_str());
    // An equal minimum and maximum fix the size. The hook holds the raw toplevel, so it must not
    // run once the destructor has destroyed that.
    w->surface_->SetSizeHook([t = w->toplevel_](SIZE size) {
        xdg_toplevel_set_min_size(t, size.cx, size.cy);
        xdg_toplevel_set_max_size(t, size.cx, size.cy);
    });
    return w;
}

ToplevelWindow::~ToplevelWindow() {
    // xdg-shell wants the toplevel gone first, then its xdg_surface, then the wl_surface below.
    // That is why surface_ is reset by hand, ahead of the flush.
    if (toplevel_) xdg_toplevel_destroy(toplevel_);
    if (xdgSurface_) xdg_surface_destroy(xdgSurface_);
    surface_.reset();
    connection_.Flush();
}

void ToplevelWindow::Start() {
    // The first commit carries the fixed size and no buffer.
    SIZE size = surface_->LogicalSize();
    xdg_toplevel_set_min_size(toplevel_, size.cx, size.cy);
    xdg_toplevel_set_max_size(toplevel_, size.cx, size.cy);
    wl_surface_commit(surface_->Surface());
    connection_.Flush();
    started_ = true;
}

// The surface gets the frame before Start asks it for its logical size. An empty frame does not
// start the window, and started_ keeps the bufferless commit to a single time.
bool ToplevelWindow::Present(const platform::Surface& frame, const RECT& damage) {
    bool ok = surface_->Present(frame, damage);
    if (!started_ && frame.width > 0 && frame.height > 0) Start();
    return ok;
}

void ToplevelWindow::SetTitle(std::string_view title) { xdg_toplevel_set_title(toplevel_, std::string(title).c_str()); }

}  // namespace desktop::wayland
