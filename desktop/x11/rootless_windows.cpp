/*
 * Mirrors device windows as separate X11 windows and turns mouse and touch input on them back into
 * pen events. Open checks the display, SetPanel names the keyboard's window, and after that
 * Refresh does the output side: it lists the wanted windows, compares them with shown_, and makes,
 * places, paints or destroys X windows to match. Handle does the input side, finding the entry an
 * event belongs to and passing device coordinates to Pen. Both sides share shown_, keyed by device
 * window, and panelPlace_, from which the panel, its popups and its screen reservation are
 * positioned.
 */
#include "desktop/x11/rootless_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/display/screen_backend.h"
#include "platform/window/window.h"

namespace desktop {
namespace {

// A drag that ends this close to the bottom docks the panel again.
constexpr int kDockSnap = 16;

// False makes the server create a name it does not know yet, so the atom can be used even if no
// other program has asked for it.
Atom AtomOf(Display* display, const char* name) { return XInternAtom(display, name, False); }

// Format 32 means an array of C long to Xlib, even where long has 64 bits. Atom is an unsigned
// long, so the vector can be passed as it is.
void SetAtoms(Display* display, ::Window window, const char* property, std::initializer_list<const char*> names) {
    std::vector<Atom> atoms;
    for (const char* name : names) atoms.push_back(AtomOf(display, name));
    XChangeProperty(display, window, AtomOf(display, property), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

// EnumWindows hands its callback one LPARAM, so the list travels as a pointer to this struct.
struct Collect {
    std::vector<HWND> windows;
};

// Returning TRUE keeps the enumeration going, for hidden windows as well; FALSE would end it at
// this window.
BOOL CollectTop(HWND window, LPARAM context) {
    if (IsWindowVisible(window)) reinterpret_cast<Collect*>(context)->windows.push_back(window);
    return TRUE;
}

// Refresh uses this to tell whether a window moved or changed size since the last pass.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// Returns null, with the reason in error if the caller gave one, when the screen's pixel format
// does not fit. The depth and masks matter because Put copies device pixels to the server as
// 0xRRGGBB values without converting them.
std::unique_ptr<RootlessWindows> RootlessWindows::Open(Display* display, const ScreenPlan& plan, std::string* error) {
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    if (DefaultDepth(display, screen) < 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
        visual->blue_mask != 0xFF) {
        if (error) *error = "the X screen is not a 24-bit true-colour screen, which the keyboard's pictures need";
        return nullptr;
    }
    // A missing or old XInput is no failure: the opcode stays -1, Make then selects no touch
    // events, and the mouse still works through core events. Touch events came with version 2.2,
    // so 2.1 is refused just as 1.x is.
    int opcode = -1, event = 0, errorBase = 0;
    if (XQueryExtension(display, "XInputExtension", &opcode, &event, &errorBase)) {
        int major = 2, minor = 2;
        if (XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2)) opcode = -1;
    } else {
        opcode = -1;
    }
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<RootlessWindows>(new RootlessWindows(display, plan, opcode));
}

RootlessWindows::RootlessWindows(Display* display, const ScreenPlan& plan, int xiOpcode)
    : display_(display), plan_(plan), xiOpcode_(xiOpcode),
      screenWidth_(DisplayWidth(display, DefaultScreen(display))),
      screenHeight_(DisplayHeight(display, DefaultScreen(display))) {
    // A graphics context serves any drawable of the same root and depth. Make copies the root's
    // depth into each window, so this one is enough for them all.
    gc_ = XCreateGC(display_, DefaultRootWindow(display_), 0, nullptr);
}

// The display is borrowed and stays open, so the windows and the context must be given back one by
// one. The flush sends these requests now, as Xlib would otherwise keep them in its buffer.
RootlessWindows::~RootlessWindows() {
    for (auto& [device, shown] : shown_)
        if (shown.x) XDestroyWindow(display_, shown.x);
    if (gc_) XFreeGC(display_, gc_);
    XFlush(display_);
}

// Just records the choice; the X window is made and placed by the next Refresh. Without a place,
// Place works out the docked position itself.
void RootlessWindows::SetPanel(HWND panel, std::optional<POINT> panelPlace) {
    panel_ = panel;
    panelPlaced_ = panelPlace.has_value();
    if (panelPlace) panelPlace_ = *panelPlace;
}

// Goes by where the bottom edge lies and not by panelPlaced_, so a panel the user dragged back to
// the bottom counts as docked. At y 840 with a height of 240 on a screen 1080 high, 840 + 240
// reaches 1080: docked. Before the panel has an X window, it counts as docked unless a place was
// given.
bool RootlessWindows::PanelDocked() const {
    auto it = shown_.find(panel_);
    if (it == shown_.end()) return !panelPlaced_;
    const int height = static_cast<int>(it->second.rect.bottom - it->second.rect.top) * plan_.scale;
    return panelPlace_.y + height >= screenHeight_;
}

// Centred along the bottom edge: a 720 x 240 panel on a 1920 x 1080 screen goes to (600, 840).
POINT RootlessWindows::DockedPlace(int width, int height) const {
    return POINT{(screenWidth_ - width) / 2, screenHeight_ - height};
}

::Window RootlessWindows::PanelXWindow() const { return XWindowOf(panel_); }

::Window RootlessWindows::XWindowOf(HWND window) const {
    auto it = shown_.find(window);
    return it == shown_.end() ? 0 : it->second.x;
}

// Zero is refused first, since an entry whose X window is not made yet also holds 0.
bool RootlessWindows::IsDialog(::Window window) const {
    if (!window) return false;
    return std::any_of(shown_.begin(), shown_.end(),
                       [&](const auto& s) { return s.second.x == window && s.second.kind == Kind::Dialog; });
}

// Lists what should be on screen now, the local windows first and then the client layers. Refresh
// handles them in this order, so the panel is already in shown_ when ScaleFor and Place look it up
// for a client window. The pixels of local windows live in keep, which must outlast the returned
// list.
std::vector<RootlessWindows::Wanted> RootlessWindows::DeviceWindows(std::vector<platform::Surface>* keep) const {
    std::vector<Wanted> out;
    Collect local;
    EnumWindows(&CollectTop, reinterpret_cast<LPARAM>(&local));
    keep->reserve(local.windows.size());
    for (HWND window : local.windows) {
        auto surface = platform::WindowSurface(window);
        RECT rect{};
        // Windows without a surface or with an empty rectangle are left out, and Refresh then
        // treats them as gone.
        if (!surface || !GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top) continue;
        keep->push_back(*surface);
        out.push_back({window, window == panel_ ? Kind::Panel : Kind::Popup, rect, nullptr, true});
    }
    // At this point out holds just the local windows, each pushed together with its surface, so
    // the indexes agree. The pointers are set after the loop because keep must have stopped
    // growing before its elements' addresses are taken.
    for (std::size_t i = 0; i < out.size(); ++i) out[i].surface = &(*keep)[i];
    // The options program and its message boxes: dialogs; its topmost
    // windows (drop-down lists, menus) stand over them unmanaged.
    const platform::ClientLayers clients = platform::ClientScreenLayers();
    // The largest of the program's normal windows (the sheet) is the dialog
    // the window manager frames; the others (its menu bar) stand unmanaged
    // at their place beside it, as on the device.
    const platform::ClientWindowLayer* main = nullptr;
    auto area = [](const RECT& r) { return static_cast<long>(r.right - r.left) * (r.bottom - r.top); };
    // The comparison is strict, so of two equally large windows the first one stays the main one.
    // With no normal windows main stays null and no entry becomes a dialog.
    for (const auto* list : {&clients.belowLocal, &clients.aboveLocal})
        for (const auto& layer : *list)
            if (!main || area(layer.rect) > area(main->rect)) main = &layer;
    for (const auto* list : {&clients.belowLocal, &clients.aboveLocal})
        for (const auto& layer : *list)
            out.push_back({layer.window, &layer == main ? Kind::Dialog : Kind::Popup, layer.rect, layer.surface, false});
    for (const auto& layer : clients.topmost) out.push_back({layer.window, Kind::Popup, layer.rect, layer.surface, false});
    return out;
}

// Example: a device screen 320 high, a desktop 1080 high, a docked panel 240 high and a plan scale
// of 3. The room is 1080 - 240 - 32 = 808; 320 * 3 = 960 is too much, 320 * 2 = 640 fits, so the
// result is 2. With the panel floating the room is 1048 and 3 stays. The scale never drops below
// 1, even if that does not fit.
int RootlessWindows::ScaleFor(const Shown& shown) const {
    if (shown.kind == Kind::Panel || shown.local) return plan_.scale;
    int reserved = 0;
    auto panel = shown_.find(panel_);
    if (panel != shown_.end() && PanelDocked())
        reserved = static_cast<int>(panel->second.rect.bottom - panel->second.rect.top) * plan_.scale;
    // Room for the window manager's title bar too.
    const int room = screenHeight_ - reserved - 32;
    // One scale for all of them, at which the device's whole screen fits:
    // the sheet and its menu bar stay together as on the device.
    const int height = GetSystemMetrics(SM_CYSCREEN);
    int scale = plan_.scale;
    while (scale > 1 && height * scale > room) --scale;
    return scale;
}

// Creates the X window and its properties but does not map it. The kind settles override_redirect,
// the hints and the window type here. The caller must have set rect, kind, device and scale
// before.
void RootlessWindows::Make(Shown& shown) {
    // X refuses a window with a zero width or height, hence at least 1.
    const int width = std::max(1, static_cast<int>(shown.rect.right - shown.rect.left) * shown.scale);
    const int height = std::max(1, static_cast<int>(shown.rect.bottom - shown.rect.top) * shown.scale);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0xE8E8E8;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
    // The window manager leaves an override-redirect window alone: no frame, no placement and no
    // focus handling.
    attributes.override_redirect = shown.kind == Kind::Popup ? True : False;
    shown.x = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixel | CWEventMask | CWOverrideRedirect, &attributes);
    XClassHint classHint{const_cast<char*>("zkbd-desktop"), const_cast<char*>("Zkbd-desktop")};
    XSetClassHint(display_, shown.x, &classHint);
    // The keyboard never takes the focus; the dialogs do, as dialogs do.
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = shown.kind == Kind::Dialog ? True : False;
    hints.initial_state = NormalState;
    XSetWMHints(display_, shown.x, &hints);
    WCHAR title[128] = {};
    if (shown.kind == Kind::Dialog) GetWindowTextW(shown.device, title, 128);
    std::string name = shown.kind == Kind::Panel    ? "Zantro Keyboard"
                       : shown.kind == Kind::Dialog ? "Zantro Keyboard Options"
                                                    : "Zantro Keyboard popup";
    // A device title replaces the default name. Characters outside ASCII become question marks,
    // because XStoreName takes a byte string and not UTF-16.
    if (title[0]) {
        name.clear();
        for (int i = 0; title[i]; ++i) name += title[i] < 0x80 ? static_cast<char>(title[i]) : '?';
    }
    XStoreName(display_, shown.x, name.c_str());
    XSizeHints size{};
    size.flags = PPosition | USPosition | PMinSize | PMaxSize;
    // Equal minimum and maximum sizes tell the window manager that the window cannot be resized by
    // the user.
    size.min_width = size.max_width = width;
    size.min_height = size.max_height = height;
    XSetWMNormalHints(display_, shown.x, &size);
    if (shown.kind == Kind::Panel) {
        SetAtoms(display_, shown.x, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"});
        // Writing the state as a property works because the window is not mapped yet. On a mapped
        // window, the window manager expects a client message to the root instead.
        SetAtoms(display_, shown.x, "_NET_WM_STATE",
                 {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                  "_NET_WM_STATE_SKIP_PAGER"});
    } else if (shown.kind == Kind::Dialog) {
        SetAtoms(display_, shown.x, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DIALOG"});
        // Announcing this protocol makes the window manager's close button send a message, which
        // Handle passes on, where it might otherwise cut the whole connection.
        Atom close = AtomOf(display_, "WM_DELETE_WINDOW");
        XSetWMProtocols(display_, shown.x, &close, 1);
    }
    if (xiOpcode_ >= 0) {
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_TouchBegin);
        XISetMask(bits, XI_TouchUpdate);
        XISetMask(bits, XI_TouchEnd);
        // Touches are delivered through the master devices, so selecting on all of these covers
        // every touch screen attached to them.
        XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof(bits)), bits};
        XISelectEvents(display_, shown.x, &mask, 1);
    }
}

// Works out the desktop position for the window's kind, then moves and resizes the X window. It
// relies on the scale set by Refresh and, for windows other than the panel, on the entries of the
// panel or dialog they stand beside.
void RootlessWindows::Place(Shown& shown) {
    const int width = static_cast<int>(shown.rect.right - shown.rect.left) * shown.scale;
    const int height = static_cast<int>(shown.rect.bottom - shown.rect.top) * shown.scale;
    POINT at{};
    if (shown.kind == Kind::Panel) {
        // Worked out anew on each call while the user has not chosen a place, so a panel that
        // changes height stays on the bottom edge.
        if (!panelPlaced_) panelPlace_ = DockedPlace(width, height);
        // The inner max keeps the upper bound from falling below 0, which std::clamp does not
        // allow. A panel larger than the screen therefore starts at 0.
        panelPlace_.x = std::clamp<LONG>(panelPlace_.x, 0, std::max(0, screenWidth_ - width));
        panelPlace_.y = std::clamp<LONG>(panelPlace_.y, 0, std::max(0, screenHeight_ - height));
        at = panelPlace_;
    } else {
        // Three cases: a local popup keeps its scaled offset from the panel, a client window its
        // offset from the main dialog, and the dialog itself, or a window with nothing to stand
        // beside, is laid out from the centred device screen.
        auto panel = shown_.find(panel_);
        const bool local = shown.kind == Kind::Popup && shown.local;
        if (local && panel != shown_.end()) {
            // The keyboard's own popups (menu, previews) keep their place
            // beside the panel, wherever it stands.
            at.x = panelPlace_.x + (shown.rect.left - panel->second.rect.left) * plan_.scale;
            at.y = panelPlace_.y + (shown.rect.top - panel->second.rect.top) * plan_.scale;
        } else if (const Shown* dialog = MainDialog(); !shown.local && dialog && dialog != &shown) {
            int x = 0, y = 0;
            ::Window child = 0;
            // The dialog's real position is asked from the server, since the window manager may
            // have put it inside a frame or somewhere other than requested.
            XTranslateCoordinates(display_, dialog->x, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
            at.x = x + (shown.rect.left - dialog->rect.left) * shown.scale;
            at.y = y + (shown.rect.top - dialog->rect.top) * shown.scale;
        } else {
            // The device's screen centred on the desktop's, from its top.
            at.x = (screenWidth_ - plan_.deviceWidth * shown.scale) / 2 + shown.rect.left * shown.scale;
            at.y = shown.rect.top * shown.scale;
        }
    }
    // The fixed size limits must be renewed before the resize, or the window manager could hold
    // the window to the old size.
    XSizeHints size{};
    size.flags = PPosition | USPosition | PMinSize | PMaxSize;
    size.x = at.x;
    size.y = at.y;
    size.min_width = size.max_width = width;
    size.min_height = size.max_height = height;
    XSetWMNormalHints(display_, shown.x, &size);
    XMoveResizeWindow(display_, shown.x, at.x, at.y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (shown.kind == Kind::Panel) SetStrut(shown);
}

// Reserves the bottom strip for the docked panel, so that maximised windows end above it. Place
// calls this after each move of the panel, which keeps the reservation in step with a drag.
void RootlessWindows::SetStrut(const Shown& panel) {
    const int width = static_cast<int>(panel.rect.right - panel.rect.left) * plan_.scale;
    const int height = static_cast<int>(panel.rect.bottom - panel.rect.top) * plan_.scale;
    const Atom partial = AtomOf(display_, "_NET_WM_STRUT_PARTIAL"), strut = AtomOf(display_, "_NET_WM_STRUT");
    if (panelPlace_.y + height < screenHeight_) {
        // Floating: the windows under it keep the whole screen.
        XDeleteProperty(display_, panel.x, partial);
        XDeleteProperty(display_, panel.x, strut);
        return;
    }
    // Index 3 is the height reserved at the bottom; 10 and 11 are the first and last column it
    // covers, the last one included. A 720 x 240 panel at x 600 gives 240, 600 and 1319. Format 32
    // needs an array of long here too.
    long values[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, panelPlace_.x, panelPlace_.x + width - 1};
    XChangeProperty(display_, panel.x, partial, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(values), 12);
    // The older property has no column range and takes just the first four values, for window
    // managers that do not know the partial one.
    XChangeProperty(display_, panel.x, strut, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(values), 4);
}

// Sends the part of the picture that changed, enlarged by whole pixels. If the size differs from
// the last picture, as after last has been cleared, there is nothing to compare with and the whole
// surface is sent.
void RootlessWindows::Put(Shown& shown, const platform::Surface& surface) {
    RECT damage{0, 0, surface.width, surface.height};
    if (shown.last.width == surface.width && shown.last.height == surface.height)
        damage = platform::FrameDamage(shown.last, surface);
    shown.last = surface;
    if (damage.right <= damage.left || damage.bottom <= damage.top) return;
    const int s = shown.scale;
    const int width = static_cast<int>(damage.right - damage.left) * s;
    const int height = static_cast<int>(damage.bottom - damage.top) * s;
    // Must come from malloc, because XDestroyImage releases the pixels with free.
    auto* data = static_cast<std::uint32_t*>(std::malloc(static_cast<std::size_t>(width) * height * 4));
    if (!data) return;
    for (int y = 0; y < height; ++y) {
        // Integer division repeats each device row and column s times: at scale 3, desktop rows 0
        // to 2 all read the first damaged row and row 3 the next.
        const std::uint32_t* from = surface.Row(damage.top + y / s) + damage.left;
        std::uint32_t* to = data + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) to[x] = from[x / s];
    }
    XImage* image = XCreateImage(display_, DefaultVisual(display_, DefaultScreen(display_)),
                                 static_cast<unsigned>(DefaultDepth(display_, DefaultScreen(display_))), ZPixmap, 0,
                                 reinterpret_cast<char*>(data), static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, 0);
    // Without an image nothing has taken over the buffer, so it is freed here.
    if (!image) {
        std::free(data);
        return;
    }
    XPutImage(display_, shown.x, gc_, image, 0, 0, damage.left * s, damage.top * s, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    XDestroyImage(image);  // frees data
}

// Brings the X windows in line with the device in one pass. keep has to stay alive until the end,
// because the wanted entries point into it.
void RootlessWindows::Refresh() {
    std::vector<platform::Surface> keep;
    const std::vector<Wanted> wanted = DeviceWindows(&keep);
    for (auto& [device, shown] : shown_) shown.seen = false;
    // Bottom first, so that raising each in turn stacks them as the device does.
    for (const Wanted& w : wanted) {
        auto [it, isNew] = shown_.try_emplace(w.device);
        Shown& shown = it->second;
        shown.seen = true;
        const bool moved = isNew || !SameRect(shown.rect, w.rect) || shown.kind != w.kind;
        if (!isNew && shown.kind != w.kind) {
            XDestroyWindow(display_, shown.x);
            shown = Shown{};
            isNew = true;
        }
        shown.device = w.device;
        shown.kind = w.kind;
        shown.rect = w.rect;
        shown.local = w.local;
        // The scale must be known before Make and Place, which both compute the window's size from
        // it. A window that stays put keeps its scale, even when the panel docks or floats
        // meanwhile.
        if (moved) shown.scale = ScaleFor(shown);
        if (isNew) Make(shown);
        if (moved) {
            Place(shown);
            // By default X drops a window's contents when its size changes, so the old picture no
            // longer tells what is on screen. Clearing it makes Put send everything.
            shown.last = platform::Surface{};
        }
        // Mapped after Place, so the window does not first appear at the corner where Make created
        // it.
        if (!shown.mapped) {
            XMapRaised(display_, shown.x);
            shown.mapped = true;
        }
        Put(shown, *w.surface);
    }
    // Entries not marked in this pass lose their X window. erase returns the next entry, so the
    // iterator is advanced in just one of the two branches.
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        XDestroyWindow(display_, it->second.x);
        it = shown_.erase(it);
    }
    XFlush(display_);
}

// Example: scale 3, panel at (600, 840), its device rectangle starting at (0, 240). Device point
// (10, 250) gives 600 + 30 + 1 and 840 + 30 + 1, so (631, 871).
std::optional<POINT> RootlessWindows::DesktopPointOnPanel(POINT devicePoint) const {
    auto it = shown_.find(panel_);
    if (it == shown_.end() || !it->second.mapped) return std::nullopt;
    const RECT& r = it->second.rect;
    // The middle of the device pixel.
    return POINT{panelPlace_.x + (devicePoint.x - r.left) * plan_.scale + plan_.scale / 2,
                 panelPlace_.y + (devicePoint.y - r.top) * plan_.scale + plan_.scale / 2};
}

// DeviceWindows marks at most one window as a dialog, so the search can stop at the first.
const RootlessWindows::Shown* RootlessWindows::MainDialog() const {
    for (const auto& [device, shown] : shown_)
        if (shown.kind == Kind::Dialog) return &shown;
    return nullptr;
}

// The pointer leads into the map and stays valid until Refresh erases that entry; it should not be
// kept from one event to the next.
RootlessWindows::Shown* RootlessWindows::Find(::Window window) {
    for (auto& [device, shown] : shown_)
        if (shown.x == window) return &shown;
    return nullptr;
}

// Takes desktop pixels relative to the window's corner and injects the matching device point. At
// scale 3, 4 becomes 1, while -1 and -3 become -1 and -4 becomes -2; plain division would turn -1
// into 0 and so into a point inside the window.
void RootlessWindows::Pen(Shown& shown, platform::PenKind kind, int x, int y) {
    // Floor division: a point left of or above the window stays outside it.
    const int s = shown.scale;
    auto device = [&](int v) { return v >= 0 ? v / s : -((-v + s - 1) / s); };
    ++penEvents_;
    // The target is chosen at the start of the stroke and not again for Move or Up: the client
    // window's handle, or null for a window of this process.
    if (kind == platform::PenKind::Down) platform::AimPenAt(shown.local ? nullptr : shown.device);
    platform::InjectPen(kind, POINT{shown.rect.left + device(x), shown.rect.top + device(y)});
    platform::RunMessagesUntilIdle();
}

// Touch arrives as generic events and is dealt with first; core events go through the switch. Pen
// input is injected before this returns, and the result names just what is left for the caller.
WindowAction RootlessWindows::Handle(XEvent& event) {
    // The event data is fetched last, after the cheaper checks, and must be released with
    // XFreeEventData once fetched.
    if (event.type == GenericEvent && xiOpcode_ >= 0 && event.xcookie.extension == xiOpcode_ &&
        XGetEventData(display_, &event.xcookie)) {
        const auto* e = static_cast<const XIDeviceEvent*>(event.xcookie.data);
        Shown* shown = Find(e->event);
        // The first finger is the pen; the others rest.
        if (shown && e->evtype == XI_TouchBegin && touchId_ < 0 && !penDown_) {
            touchId_ = e->detail;
            Pen(*shown, platform::PenKind::Down, static_cast<int>(e->event_x), static_cast<int>(e->event_y));
        } else if (shown && e->detail == touchId_) {
            const bool end = e->evtype == XI_TouchEnd;
            Pen(*shown, end ? platform::PenKind::Up : platform::PenKind::Move, static_cast<int>(e->event_x),
                static_cast<int>(e->event_y));
            if (end) touchId_ = -1;
        }
        XFreeEventData(display_, &event.xcookie);
        return WindowAction::Nothing;
    }
    switch (event.type) {
        case Expose: {
            // A nonzero count means more expose events for this window follow, so one repaint on
            // the last of them is enough.
            if (event.xexpose.count != 0) break;
            if (Shown* shown = Find(event.xexpose.window)) {
                // The copy is needed because Put compares with last: given last itself it would
                // find no change and draw nothing.
                platform::Surface again = shown->last;
                shown->last = platform::Surface{};
                Put(*shown, again);
            }
            break;
        }
        case ButtonPress: {
            Shown* shown = Find(event.xbutton.window);
            if (!shown) {
                // A key preview that stood under the pointer and has gone
                // since: the press belongs to the panel under it.
                auto panel = shown_.find(panel_);
                const int w = panel == shown_.end() ? 0 : static_cast<int>(panel->second.rect.right - panel->second.rect.left) * plan_.scale;
                const int h = panel == shown_.end() ? 0 : static_cast<int>(panel->second.rect.bottom - panel->second.rect.top) * plan_.scale;
                // Root coordinates minus the panel's place give the position on the panel. They
                // are written back into the event, so the code below works as if the panel had
                // received the press.
                const int x = event.xbutton.x_root - panelPlace_.x, y = event.xbutton.y_root - panelPlace_.y;
                if (panel == shown_.end() || x < 0 || y < 0 || x >= w || y >= h) break;
                shown = &panel->second;
                event.xbutton.x = x;
                event.xbutton.y = y;
            }
            // A finger is already the pen, so a mouse press must not start a second stroke. The
            // touch branch checks penDown_ for the same reason.
            if (touchId_ >= 0) break;
            const bool panel = shown->kind == Kind::Panel;
            // The middle button drags the panel. (Not Ctrl with the left
            // one: the keyboard's own Ctrl key holds Control down.)
            if (panel && event.xbutton.button == Button2) {
                dragging_ = true;
                // The starting pointer position and panel place stay fixed during the drag, and
                // each motion is measured from them. Rounding or clamping on the way therefore
                // does not add up.
                dragFrom_ = POINT{event.xbutton.x_root, event.xbutton.y_root};
                dragPlace_ = panelPlace_;
                break;
            }
            if (panel && event.xbutton.button == Button3) {
                // Stored as a device point, for the caller to read through MenuPoint after Menu is
                // returned.
                menuPoint_ = POINT{shown->rect.left + event.xbutton.x / plan_.scale,
                                   shown->rect.top + event.xbutton.y / plan_.scale};
                return WindowAction::Menu;
            }
            if (event.xbutton.button != Button1) break;
            penDown_ = true;
            // The handle is kept and not the entry, because Refresh may erase the entry before the
            // stroke ends; later events look it up again.
            penWindow_ = shown->device;
            // Motion is measured from this corner in root coordinates, so the stroke does not jump
            // if its window moves or the pointer passes over another one.
            penOrigin_ = POINT{event.xbutton.x_root - event.xbutton.x, event.xbutton.y_root - event.xbutton.y};
            Pen(*shown, platform::PenKind::Down, event.xbutton.x, event.xbutton.y);
            break;
        }
        case MotionNotify: {
            Shown* shown = Find(event.xmotion.window);
            if (dragging_ && shown) {
                panelPlaced_ = true;
                // Example: a drag from (700, 900) to (710, 800) takes a panel from (600, 840) to
                // (610, 740).
                panelPlace_ = POINT{dragPlace_.x + event.xmotion.x_root - dragFrom_.x,
                                    dragPlace_.y + event.xmotion.y_root - dragFrom_.y};
                Place(*shown);
            } else if (penDown_) {
                // The stroke stays with the window it began on.
                auto pen = shown_.find(penWindow_);
                if (pen != shown_.end())
                    Pen(pen->second, platform::PenKind::Move, event.xmotion.x_root - penOrigin_.x,
                        event.xmotion.y_root - penOrigin_.y);
            }
            break;
        }
        case ButtonRelease: {
            Shown* shown = Find(event.xbutton.window);
            if (dragging_) {
                dragging_ = false;
                if (shown) {
                    const int height = static_cast<int>(shown->rect.bottom - shown->rect.top) * plan_.scale;
                    // With a height of 240 on a screen 1080 high, a release at y 825 gives 1065,
                    // which is past 1080 - 16 = 1064, so the panel snaps to 840. At 740 it stays
                    // floating. The horizontal place is kept either way.
                    if (panelPlace_.y + height >= screenHeight_ - kDockSnap) panelPlace_.y = screenHeight_ - height;
                    Place(*shown);
                }
                return WindowAction::Moved;
            }
            if (!penDown_ || event.xbutton.button != Button1) break;
            penDown_ = false;
            auto pen = shown_.find(penWindow_);
            if (pen != shown_.end())
                Pen(pen->second, platform::PenKind::Up, event.xbutton.x_root - penOrigin_.x,
                    event.xbutton.y_root - penOrigin_.y);
            break;
        }
        case ConfigureNotify: {
            // The dialog moved (the window manager placed it, or the user):
            // the windows beside it follow.
            Shown* shown = Find(event.xconfigure.window);
            if (shown && shown->kind == Kind::Dialog)
                for (auto& [device, other] : shown_)
                    if (other.kind == Kind::Popup && !other.local) Place(other);
            break;
        }
        case ClientMessage: {
            Shown* shown = Find(event.xclient.window);
            if (shown && static_cast<Atom>(event.xclient.data.l[0]) == AtomOf(display_, "WM_DELETE_WINDOW")) {
                // The device window is asked to close and may take its time; its X window stays
                // until Refresh no longer finds it listed.
                PostMessageW(shown->device, WM_CLOSE, 0, 0);
                return WindowAction::Close;
            }
            break;
        }
        default: break;
    }
    return WindowAction::Nothing;
}

}  // namespace desktop
