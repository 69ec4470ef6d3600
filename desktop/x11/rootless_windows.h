// The device's top-level windows as X11 windows of their own (rootless):
// the keyboard's panel as a dock that never takes the focus, reserving its
// strip of the screen while it lies along the bottom; the options
// program's windows as dialogs that take the focus; the keyboard's own
// popups (its menu, key previews) as unmanaged windows over everything.
// Each shows its device window's pixels at the plan's whole scale. The
// pointer and touch on them come back as the pen, at device points.
#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/plan/screen_plan.h"
#include "platform/base/types.h"
#include "platform/gdi/surface.h"
#include "platform/window/drive.h"

namespace desktop {

// What the user did on one of the windows besides the pen.
enum class WindowAction { Nothing, Menu, Moved, Close };

class RootlessWindows {
public:
    // Null with the reason when XInput 2 or the display cannot serve.
    static std::unique_ptr<RootlessWindows> Open(Display* display, const ScreenPlan& plan, std::string* error);
    ~RootlessWindows();

    // The keyboard's panel window; its X window is placed at panelPlace
    // (desktop pixels of its top left corner; nothing: docked at the bottom).
    void SetPanel(HWND panel, std::optional<POINT> panelPlace);
    // Where the panel's X window stands now, and whether it is docked.
    POINT PanelPlace() const { return panelPlace_; }
    bool PanelDocked() const;

    // Follows the device: makes, moves, shows and hides the X windows and
    // puts the pixels that changed.
    void Refresh();

    // Takes an X event; the pen goes to the device at once. Returns what
    // the caller must do besides.
    WindowAction Handle(XEvent& event);
    // Where the menu asked for lies on the device (bottom left corner).
    POINT MenuPoint() const { return menuPoint_; }

    // How many pen events went to the device so far.
    int PenEvents() const { return penEvents_; }
    // The desktop point of a device point on the panel; nothing while the
    // panel is not shown.
    std::optional<POINT> DesktopPointOnPanel(POINT devicePoint) const;

    // Whether an X window is one of ours that takes the focus (a dialog).
    bool IsDialog(::Window window) const;
    // Whether the options program shows a window (a dialog) now.
    bool DialogShown() const { return MainDialog() != nullptr; }
    ::Window PanelXWindow() const;
    // The X window of a device window, 0 when it has none.
    ::Window XWindowOf(HWND window) const;

    RootlessWindows(const RootlessWindows&) = delete;
    RootlessWindows& operator=(const RootlessWindows&) = delete;

private:
    enum class Kind { Panel, Dialog, Popup };
    struct Shown {
        HWND device = nullptr;
        Kind kind = Kind::Popup;
        ::Window x = 0;
        RECT rect{};  // device pixels
        int scale = 1;
        bool local = false;  // a window of this process (the keyboard's)
        platform::Surface last;
        bool mapped = false;
        bool seen = false;
    };
    struct Wanted {
        HWND device;
        Kind kind;
        RECT rect;
        const platform::Surface* surface;
        bool local;
    };

    RootlessWindows(Display* display, const ScreenPlan& plan, int xiOpcode);
    std::vector<Wanted> DeviceWindows(std::vector<platform::Surface>* keep) const;
    void Make(Shown& shown);
    void Place(Shown& shown);
    void Put(Shown& shown, const platform::Surface& surface);
    void SetStrut(const Shown& panel);
    Shown* Find(::Window window);
    const Shown* MainDialog() const;
    void Pen(Shown& shown, platform::PenKind kind, int x, int y);
    POINT DockedPlace(int width, int height) const;
    // The options program's windows: the plan's scale, or less where the
    // device's screen would not fit above the docked keyboard.
    int ScaleFor(const Shown& shown) const;

    Display* display_;
    ScreenPlan plan_;
    int xiOpcode_;
    int screenWidth_, screenHeight_;
    HWND panel_ = nullptr;
    POINT panelPlace_{};
    bool panelPlaced_ = false;  // panelPlace_ holds the user's place
    std::map<HWND, Shown> shown_;
    GC gc_ = nullptr;
    // A drag of the panel (the middle button): where it began.
    bool dragging_ = false;
    POINT dragFrom_{}, dragPlace_{};
    bool penDown_ = false;
    HWND penWindow_ = nullptr;  // the window the stroke began on
    POINT penOrigin_{};         // its top left corner on the screen then
    int touchId_ = -1;
    POINT menuPoint_{};
    int penEvents_ = 0;
};

}  // namespace desktop
