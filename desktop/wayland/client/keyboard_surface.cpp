/*
 * Shows the keyboard's pixels in a layer surface along the bottom edge. The PixelSurface and its
 * layer object exist together, from Map to Hide; in between, frame_, zoom_ and pen_ hold what the
 * next Map needs. Map commits without a buffer, the compositor answers through
 * LayerEvents::Configure, and SetReady then draws the first frame. From then on Present passes
 * frames straight to the PixelSurface, and a change of size comes back through the size hook to
 * SetRoleSize.
 */
#include "desktop/wayland/client/keyboard_surface.h"

#include "wlr-layer-shell-client-protocol.h"

namespace desktop::wayland {

struct LayerEvents {
    static void Configure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                          std::uint32_t height) {
        auto* k = static_cast<KeyboardSurface*>(data);
        zwlr_layer_surface_v1_ack_configure(layer, serial);
        k->configured_ = {static_cast<LONG>(width), static_cast<LONG>(height)};
        if (!k->surface_) return;
        // The compositor waits for a commit that carries the answer.
        if (!k->surface_->Ready())
            k->surface_->SetReady(true);
        else
            wl_surface_commit(k->surface_->Surface());
    }
    static void Closed(void* data, zwlr_layer_surface_v1*) {
        auto* k = static_cast<KeyboardSurface*>(data);
        // Hidden first, so surface_ is already gone and closed_ may call Show to map a fresh
        // panel.
        k->Hide();
        if (k->closed_) k->closed_();
    }
};

namespace {
const zwlr_layer_surface_v1_listener kLayerEvents = {LayerEvents::Configure, LayerEvents::Closed};
}

std::unique_ptr<KeyboardSurface> KeyboardSurface::Open(Connection& connection, int zoom, std::string* error) {
    if (!connection.HasLayerShell()) {
        if (error) *error = "the Wayland compositor has no layer shell (zwlr_layer_shell_v1) to dock the keyboard";
        return nullptr;
    }
    return std::unique_ptr<KeyboardSurface>(new KeyboardSurface(connection, zoom < 1 ? 1 : zoom));
}

// Hide flushes through connection_, so the Connection must outlive the panel.
KeyboardSurface::~KeyboardSurface() { Hide(); }

bool KeyboardSurface::Present(const platform::Surface& frame, const RECT& damage) {
    // While unmapped the whole frame is kept and damage is ignored; if Show came before there was
    // a frame, this one maps the panel.
    if (!surface_) {
        frame_ = frame;
        if (wanted_) Map();
        return true;
    }
    return surface_->Present(frame, damage);
}

void KeyboardSurface::SetZoom(int zoom) {
    zoom_ = zoom < 1 ? 1 : zoom;
    if (surface_) surface_->SetZoom(zoom_);
}

void KeyboardSurface::SetPen(PenCallback pen) {
    pen_ = std::move(pen);
    if (surface_) surface_->SetPen(pen_);
}

// Both requests take effect with the surface's next commit. A 480 x 160 frame at zoom 2 reserves
// 320 units.
void KeyboardSurface::SetRoleSize(SIZE size) {
    zwlr_layer_surface_v1_set_size(layer_, static_cast<std::uint32_t>(size.cx), static_cast<std::uint32_t>(size.cy));
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, size.cy);
}

void KeyboardSurface::Show() {
    wanted_ = true;
    Map();
}

void KeyboardSurface::Map() {
    // An empty panel has no size to ask for; it maps with its first frame.
    if (surface_ || frame_.width <= 0 || frame_.height <= 0) return;
    surface_ = std::make_unique<PixelSurface>(connection_, zoom_);
    surface_->SetFrame(frame_);
    surface_->SetPen(pen_);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(connection_.LayerShell(), surface_->Surface(), nullptr,
                                                   ZWLR_LAYER_SHELL_V1_LAYER_TOP, "keyboard");
    zwlr_layer_surface_v1_add_listener(layer_, &kLayerEvents, this);
    zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, 0);
    SetRoleSize(surface_->LogicalSize());
    surface_->SetSizeHook([this](SIZE size) { SetRoleSize(size); });
    // The first commit carries no buffer; the configure that answers it
    // lets the frame through.
    wl_surface_commit(surface_->Surface());
    connection_.Flush();
}

void KeyboardSurface::Hide() {
    wanted_ = false;
    if (!surface_) return;
    // Present stops updating frame_ once mapped, so the newest pixels are taken back here for the
    // next Map.
    frame_ = surface_->Frame();
    // The role object goes before the wl_surface it belongs to.
    zwlr_layer_surface_v1_destroy(layer_);
    layer_ = nullptr;
    surface_.reset();
    configured_ = {0, 0};
    connection_.Flush();
}

}  // namespace desktop::wayland
