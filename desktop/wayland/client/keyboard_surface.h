// The keyboard's panel on a Wayland desktop: a layer surface on the top
// layer, anchored to the bottom, left and right edges (so centred along the
// bottom), as high as the frame times the zoom and reserving that height
// (its exclusive zone), so windows shrink above it; it never takes the
// keyboard focus, so the application the user types into keeps it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "desktop/wayland/client/connection.h"
#include "desktop/wayland/client/pixel_surface.h"

struct zwlr_layer_surface_v1;

namespace desktop::wayland {

class KeyboardSurface {
public:
    // Null with the reason when the compositor has no layer shell. Nothing
    // shows until the first Present and Show.
    static std::unique_ptr<KeyboardSurface> Open(Connection& connection, int zoom, std::string* error);
    ~KeyboardSurface();

    // The keyboard's pixels (see PixelSurface::Present); a new size asks the
    // compositor for the new height and zone.
    bool Present(const platform::Surface& frame, const RECT& damage);
    void SetZoom(int zoom);
    int Zoom() const { return zoom_; }

    // Shows (maps) or hides (unmaps) the panel; hidden, it reserves nothing.
    void Show();
    void Hide();
    bool Shown() const { return wanted_; }
    // The compositor configured it and a frame was committed.
    bool Mapped() const { return surface_ && surface_->Ready() && surface_->Commits() > 0; }
    // The size the compositor last configured, in surface units.
    SIZE ConfiguredSize() const { return configured_; }

    // The pen on the panel, in the frame's pixels.
    void SetPen(PenCallback pen);
    // The compositor took the panel away (its output went): it is hidden;
    // Show makes it again.
    void SetClosed(std::function<void()> closed) { closed_ = std::move(closed); }

    const PixelSurface* Pixels() const { return surface_.get(); }

    KeyboardSurface(const KeyboardSurface&) = delete;
    KeyboardSurface& operator=(const KeyboardSurface&) = delete;

private:
    explicit KeyboardSurface(Connection& connection, int zoom) : connection_(connection), zoom_(zoom) {}
    friend struct LayerEvents;
    void SetRoleSize(SIZE size);
    void Map();

    Connection& connection_;
    int zoom_;
    std::unique_ptr<PixelSurface> surface_;
    zwlr_layer_surface_v1* layer_ = nullptr;
    platform::Surface frame_;  // kept while hidden
    bool wanted_ = false;
    SIZE configured_{0, 0};
    PenCallback pen_;
    std::function<void()> closed_;
};

}  // namespace desktop::wayland
