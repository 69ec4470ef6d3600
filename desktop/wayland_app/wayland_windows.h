// The device's top-level windows on a Wayland desktop: the keyboard's panel
// as a layer surface docked along the bottom (reserving its strip, never
// taking the keyboard focus), at the plan's whole zoom and the output's
// scale, with the keyboard's own popups (key previews) drawn into it where
// they lie over it; the options program's windows together in one xdg-shell
// toplevel as large as the device's screen, which takes the focus as a
// dialog does. The pointer and touch on them come back as the pen.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/plan/screen_plan.h"
#include "desktop/wayland/client/connection.h"
#include "desktop/wayland/client/keyboard_surface.h"
#include "desktop/wayland/client/toplevel_window.h"
#include "platform/base/types.h"
#include "platform/gdi/surface.h"

namespace desktop {

class WaylandWindows {
public:
    // Null with the reason when the compositor has no layer shell.
    static std::unique_ptr<WaylandWindows> Open(wayland::Connection& connection, const ScreenPlan& plan,
                                                std::string* error);

    void SetPanel(HWND panel) { panel_ = panel; }
    // Follows the device: shows, hides and draws the panel, opens and
    // closes the options window.
    void Refresh();

    // How many pen events went to the device so far.
    int PenEvents() const { return penEvents_; }
    // The point of the output layout (surface units) over a device point
    // on the panel; nothing while the panel is not mapped.
    std::optional<POINT> LayoutPointOnPanel(POINT devicePoint) const;
    // Whether a surface is the options window's (typing goes to the device).
    bool IsOptionsSurface(const wl_surface* surface) const;
    bool PanelMapped() const { return panelShown_ && panelSurface_->Mapped(); }
    bool OptionsOpen() const { return options_ != nullptr; }

    WaylandWindows(const WaylandWindows&) = delete;
    WaylandWindows& operator=(const WaylandWindows&) = delete;

private:
    WaylandWindows(wayland::Connection& connection, const ScreenPlan& plan) : connection_(connection), plan_(plan) {}
    void RefreshPanel();
    void RefreshOptions();
    void Pen(HWND aim, POINT devicePoint, platform::PenKind kind);
    int OptionsZoom() const;

    wayland::Connection& connection_;
    ScreenPlan plan_;
    HWND panel_ = nullptr;
    std::unique_ptr<wayland::KeyboardSurface> panelSurface_;
    bool panelShown_ = false;
    RECT panelRect_{};  // device pixels
    platform::Surface panelFrame_;
    std::unique_ptr<wayland::ToplevelWindow> options_;
    HWND optionsMain_ = nullptr;  // the options program's largest window (its sheet)
    platform::Surface optionsFrame_;
    struct Layer {
        HWND window;
        RECT rect;
    };
    std::vector<Layer> optionsLayers_;  // bottom first, as last drawn
    int penEvents_ = 0;
};

}  // namespace desktop
