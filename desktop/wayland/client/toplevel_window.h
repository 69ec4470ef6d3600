// A window of the device's programs (the options program's sheet, its
// wizard) as an xdg-shell toplevel of its own: its pixels at the whole
// zoom, its size fixed (so tiling compositors float it as a dialog), the
// pointer and touch on it as the pen, and the close button reported.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "desktop/wayland/client/connection.h"
#include "desktop/wayland/client/pixel_surface.h"

struct xdg_surface;
struct xdg_toplevel;

namespace desktop::wayland {

class ToplevelWindow {
public:
    // Null with the reason when the compositor has no xdg-shell. The window
    // maps with its first Present.
    static std::unique_ptr<ToplevelWindow> Open(Connection& connection, std::string_view title, std::string_view appId,
                                                int zoom, std::string* error);
    ~ToplevelWindow();

    bool Present(const platform::Surface& frame, const RECT& damage);
    void SetTitle(std::string_view title);
    void SetPen(PenCallback pen) { surface_->SetPen(std::move(pen)); }
    // The user asked the window to close (its close button, a key of the
    // compositor's).
    void SetCloseRequest(std::function<void()> close) { close_ = std::move(close); }
    bool Mapped() const { return surface_->Ready() && surface_->Commits() > 0; }
    const PixelSurface& Pixels() const { return *surface_; }

    ToplevelWindow(const ToplevelWindow&) = delete;
    ToplevelWindow& operator=(const ToplevelWindow&) = delete;

private:
    explicit ToplevelWindow(Connection& connection) : connection_(connection) {}
    friend struct ToplevelEvents;
    void Start();

    Connection& connection_;
    std::unique_ptr<PixelSurface> surface_;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    bool started_ = false;
    std::function<void()> close_;
};

}  // namespace desktop::wayland
