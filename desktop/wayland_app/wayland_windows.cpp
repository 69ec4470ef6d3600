/*
 * Mirrors the device's windows onto two Wayland surfaces and turns pointer input on them back into
 * pen events. Each Refresh draws the panel first and the options window second, because the
 * options zoom depends on whether the panel is shown and how tall it is. Both halves compose a
 * frame in device pixels, compare it with the last one presented and send only the damage. Input
 * from either surface ends in Pen, which uses the rectangles saved by the last refresh.
 */
#include "desktop/wayland_app/wayland_windows.h"

#include <algorithm>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/display/screen_backend.h"
#include "platform/window/display_hooks.h"
#include "platform/window/drive.h"
#include "platform/window/window.h"

namespace desktop {
namespace {

constexpr std::uint32_t kOptionsBackground = 0x404040;

struct Collect {
    std::vector<HWND> windows;
};

BOOL CollectTop(HWND window, LPARAM context) {
    // Hidden windows are left out; returning TRUE keeps the enumeration going.
    if (IsWindowVisible(window)) reinterpret_cast<Collect*>(context)->windows.push_back(window);
    return TRUE;
}

// Right and bottom are exclusive, so a point on the shared edge of two windows belongs to one of
// them only.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Copies the part of from (lying at fromRect on the device) that falls on
// into (lying at intoRect), so windows over windows compose as on the device.
void Blit(const platform::Surface& from, const RECT& fromRect, platform::Surface& into, const RECT& intoRect) {
    // Only the overlap is copied. With from at columns 10 to 50 and into at 30 to 100, left is 30
    // and right is 50, so reading starts at from's column 20 and writing at into's column 0.
    // Without an overlap the loops do not run.
    const LONG left = std::max(fromRect.left, intoRect.left), right = std::min(fromRect.right, intoRect.right);
    const LONG top = std::max(fromRect.top, intoRect.top), bottom = std::min(fromRect.bottom, intoRect.bottom);
    for (LONG y = top; y < bottom; ++y) {
        const int fy = static_cast<int>(y - fromRect.top), iy = static_cast<int>(y - intoRect.top);
        // A surface can be smaller than its window's rectangle, so the indexes are checked against
        // the real sizes too.
        if (fy >= from.height || iy >= into.height) break;
        for (LONG x = left; x < right; ++x) {
            const int fx = static_cast<int>(x - fromRect.left), ix = static_cast<int>(x - intoRect.left);
            if (fx < from.width && ix < into.width) into.Row(iy)[ix] = from.Row(fy)[fx];
        }
    }
}

RECT WholeFrame(const platform::Surface& s) { return RECT{0, 0, s.width, s.height}; }

}  // namespace

std::unique_ptr<WaylandWindows> WaylandWindows::Open(wayland::Connection& connection, const ScreenPlan& plan,
                                                     std::string* error) {
    std::unique_ptr<WaylandWindows> windows(new WaylandWindows(connection, plan));
    windows->panelSurface_ = wayland::KeyboardSurface::Open(connection, plan.scale, error);
    if (!windows->panelSurface_) return nullptr;
    WaylandWindows* self = windows.get();
    // The surface reports points relative to the panel; adding panelRect_'s corner makes them
    // device points.
    windows->panelSurface_->SetPen([self](platform::PenKind kind, POINT p) {
        self->Pen(nullptr, POINT{self->panelRect_.left + p.x, self->panelRect_.top + p.y}, kind);
    });
    // The output went away: the panel comes back with the next frame.
    windows->panelSurface_->SetClosed([self] { self->panelShown_ = false; });
    return windows;
}

void WaylandWindows::Pen(HWND aim, POINT devicePoint, platform::PenKind kind) {
    ++penEvents_;
    // The aim is set only when the pen goes down; moves and the release leave it as it was. The
    // panel passes null, the options window the window under the pen.
    if (kind == platform::PenKind::Down) platform::AimPenAt(aim);
    platform::InjectPen(kind, devicePoint);
    platform::RunMessagesUntilIdle();
}

void WaylandWindows::Refresh() {
    RefreshPanel();
    RefreshOptions();
    connection_.Flush();
}

void WaylandWindows::RefreshPanel() {
    Collect local;
    EnumWindows(&CollectTop, reinterpret_cast<LPARAM>(&local));
    RECT rect{};
    auto surface = panel_ && IsWindowVisible(panel_) ? platform::WindowSurface(panel_) : nullptr;
    // A missing, hidden or empty panel takes the surface down, once, and leaves panelFrame_ as it
    // was; panelShown_ being false makes the next frame count as wholly damaged.
    if (!surface || !GetWindowRect(panel_, &rect) || rect.right <= rect.left || rect.bottom <= rect.top) {
        if (panelShown_) panelSurface_->Hide();
        panelShown_ = false;
        return;
    }
    platform::Surface frame = *surface;
    // The keyboard's popups (key previews, its menu) over the panel: a layer
    // surface cannot reach above its strip, so they show where they cover it.
    for (HWND window : local.windows) {
        RECT at{};
        if (window == panel_ || !GetWindowRect(window, &at)) continue;
        if (auto popup = platform::WindowSurface(window)) Blit(*popup, at, frame, rect);
    }
    const bool same = panelShown_ && frame.width == panelFrame_.width && frame.height == panelFrame_.height;
    const RECT damage = same ? platform::FrameDamage(panelFrame_, frame) : WholeFrame(frame);
    panelRect_ = rect;
    if (!same || damage.right > damage.left) {
        panelFrame_ = frame;
        panelSurface_->Present(panelFrame_, damage);
    }
    // After the compositor took it away (its output went), it comes back
    // once there is an output to show on.
    if (!panelShown_ && connection_.OutputSize().cx > 0) {
        panelSurface_->Show();
        panelShown_ = true;
    }
}

int WaylandWindows::OptionsZoom() const {
    // One zoom at which the device's whole screen fits above the docked panel.
    const SIZE output = connection_.OutputSize();
    const int reserved = panelShown_ ? static_cast<int>(panelRect_.bottom - panelRect_.top) * plan_.scale : 0;
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // Starts at the panel's zoom and steps down, never below 1. With scale 3, a panel 80 pixels
    // high and an output 1080 high, 240 are reserved; a screen 320 high needs 960 of the remaining
    // 840 at zoom 3, so zoom 2 with 640 is taken.
    int zoom = plan_.scale;
    while (zoom > 1 && output.cy > 0 && height * zoom > output.cy - reserved) --zoom;
    return zoom;
}

void WaylandWindows::RefreshOptions() {
    const platform::ClientLayers clients = platform::ClientScreenLayers();
    // The lists are joined from bottom to top, an order that both the drawing and the search for
    // the window under the pen rely on.
    std::vector<const platform::ClientWindowLayer*> layers;
    for (const auto* list : {&clients.belowLocal, &clients.aboveLocal, &clients.topmost})
        for (const auto& layer : *list)
            if (layer.surface) layers.push_back(&layer);
    // With nothing left to draw the options window closes, and the saved handles go with it so
    // that none outlives its window here.
    if (layers.empty()) {
        options_.reset();
        optionsMain_ = nullptr;
        optionsLayers_.clear();
        return;
    }
    // The largest normal window (the sheet) names the window and gets Close.
    auto area = [](const RECT& r) { return static_cast<long>(r.right - r.left) * (r.bottom - r.top); };
    const platform::ClientWindowLayer* main = nullptr;
    for (const auto* list : {&clients.belowLocal, &clients.aboveLocal})
        for (const auto& layer : *list)
            if (!main || area(layer.rect) > area(main->rect)) main = &layer;
    if (!options_) {
        std::string error;
        WCHAR title[128] = {};
        if (main) GetWindowTextW(main->window, title, 128);
        std::string name;
        // The title is passed on as ASCII; each UTF-16 unit from 0x80 up becomes a question mark.
        for (int i = 0; title[i]; ++i) name += title[i] < 0x80 ? static_cast<char>(title[i]) : '?';
        options_ = wayland::ToplevelWindow::Open(connection_, name.empty() ? "Zantro Keyboard Options" : name,
                                                 "zkbd-options", OptionsZoom(), &error);
        // options_ stays null after a failure, so the next refresh tries again.
        if (!options_) return;
        // Forgets what an earlier options window showed, so the new one's first picture is not
        // reduced to the difference from it.
        optionsFrame_ = platform::Surface{};
        options_->SetPen([this](platform::PenKind kind, POINT p) {
            HWND aim = nullptr;
            // Searched from the top down, so the window drawn last wins where several overlap; a
            // point outside them all leaves the aim null.
            if (kind == platform::PenKind::Down)
                for (auto it = optionsLayers_.rbegin(); it != optionsLayers_.rend() && !aim; ++it)
                    if (Contains(it->rect, p)) aim = it->window;
            Pen(aim, p, kind);
        });
        options_->SetCloseRequest([this] {
            // Only asks the program to close; the Wayland window stays until a refresh finds no
            // layers.
            if (optionsMain_) PostMessageW(optionsMain_, WM_CLOSE, 0, 0);
        });
    }
    optionsMain_ = main ? main->window : nullptr;
    // The device's screen, with the program's windows where they stand on it.
    platform::Surface frame(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), kOptionsBackground);
    optionsLayers_.clear();
    for (const auto* layer : layers) {
        Blit(*layer->surface, layer->rect, frame, WholeFrame(frame));
        optionsLayers_.push_back({layer->window, layer->rect});
    }
    const bool same = frame.width == optionsFrame_.width && frame.height == optionsFrame_.height;
    const RECT damage = same ? platform::FrameDamage(optionsFrame_, frame) : WholeFrame(frame);
    // An unchanged picture is not sent again, but optionsLayers_ is already up to date for the pen
    // by now.
    if (same && (damage.right <= damage.left || damage.bottom <= damage.top)) return;
    optionsFrame_ = std::move(frame);
    options_->Present(optionsFrame_, damage);
}

std::optional<POINT> WaylandWindows::LayoutPointOnPanel(POINT devicePoint) const {
    if (!PanelMapped()) return std::nullopt;
    const SIZE output = connection_.OutputSize();
    const int zoom = plan_.scale;
    // For example, an output of 1920 by 1080, zoom 2 and a panel of 480 by 160 give 960 by 320.
    // The device point 10 right of and 10 below the panel's corner then lands at 480 + 20 + 1 =
    // 501 and 760 + 20 + 1 = 781.
    const int width = static_cast<int>(panelRect_.right - panelRect_.left) * zoom;
    const int height = static_cast<int>(panelRect_.bottom - panelRect_.top) * zoom;
    // Centred along the bottom; the middle of the device pixel.
    return POINT{(output.cx - width) / 2 + (devicePoint.x - panelRect_.left) * zoom + zoom / 2,
                 output.cy - height + (devicePoint.y - panelRect_.top) * zoom + zoom / 2};
}

bool WaylandWindows::IsOptionsSurface(const wl_surface* surface) const {
    return surface && options_ && options_->Pixels().Surface() == surface;
}

}  // namespace desktop
