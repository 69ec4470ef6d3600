// A Wayland application for the tests: one xdg-shell toplevel that takes
// the keyboard focus and writes, one line each, on stdout:
//   size W H            each configure of its window (0 0: its own choice)
//   focus in|out        the keyboard focus
//   keymap              the compositor forwarded a keymap
//   key SYM UTF8HEX CTRL SHIFT USEC
//                       a key pressed: its keysym name, the text it types
//                       as hex UTF-8 ("-" for none), whether Control and
//                       Shift were on, and the monotonic clock in microseconds
// It decodes the keys with libxkbcommon from the keymap the compositor
// sends, as toolkits do.
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "xdg-shell-client-protocol.h"

namespace {

// State shared by all the listeners, which get its address as their user data. It lives in main,
// and callbacks run only while main dispatches events.
struct Probe {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    xdg_wm_base* base = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_surface* surface = nullptr;
    xdg_surface* xsurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    // Null until a keymap has compiled; Key and Modifiers do nothing before that.
    xkb_state* state = nullptr;
    int width = 0, height = 0;
    // Size from the latest toplevel configure, not in force until SurfaceConfigure copies it.
    int pendingWidth = 0, pendingHeight = 0;
    bool closed = false;
};

// Flushed per line, because stdout into a pipe is block buffered and a waiting reader would see
// nothing.
void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

long long Microseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// A plain white buffer, so the window is mapped.
void Draw(Probe& p) {
    // A zero side leaves the choice to the client. For 0 0 this gives 320 x 240, a stride of 1280
    // bytes and a size of 307200.
    int w = p.width > 0 ? p.width : 320, h = p.height > 0 ? p.height : 240;
    int size = w * h * 4;
    int fd = memfd_create("probe", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) return;
    void* map = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
        std::memset(map, 0xff, static_cast<size_t>(size));
        munmap(map, static_cast<size_t>(size));
    }
    // The buffer keeps the pool's memory alive, and libwayland duplicates the descriptor when it
    // queues the request, so both can be let go here.
    wl_shm_pool* pool = wl_shm_create_pool(p.shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(p.surface, buffer, 0, 0);
    // This request needs a version 4 surface, which is why Global binds the compositor at 4.
    wl_surface_damage_buffer(p.surface, 0, 0, w, h);
    wl_surface_commit(p.surface);
    (void)buffer;  // kept: the compositor may read it until the next one
}

// ---- keyboard
void Keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    auto* p = static_cast<Probe*>(data);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after the descriptor is closed.
    close(fd);
    if (map == MAP_FAILED) return;
    // The size counts the terminating zero, which is not part of the text; strnlen drops it and
    // never reads past the mapping.
    xkb_keymap* keymap = xkb_keymap_new_from_buffer(p->context, static_cast<const char*>(map), strnlen(static_cast<const char*>(map), size),
                                                    XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(map, size);
    if (!keymap) {
        Say("keymap refused");
        return;
    }
    // Reached only once the new keymap has compiled, so a refused one leaves the previous keymap
    // and state working.
    if (p->state) xkb_state_unref(p->state);
    if (p->keymap) xkb_keymap_unref(p->keymap);
    p->keymap = keymap;
    p->state = xkb_state_new(keymap);
    Say("keymap");
}
void Enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) { Say("focus in"); }
void Leave(void*, wl_keyboard*, uint32_t, wl_surface*) { Say("focus out"); }
void Key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    auto* p = static_cast<Probe*>(data);
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED || !p->state) return;
    // Taken before decoding, so the time spent on lookups is not counted.
    const long long when = Microseconds();
    // XKB keycodes are the evdev codes plus 8: the A key, 30, becomes 38.
    xkb_keycode_t code = key + 8;
    xkb_keysym_t sym = xkb_state_key_get_one_sym(p->state, code);
    char name[64];
    if (xkb_keysym_get_name(sym, name, sizeof name) <= 0) std::strcpy(name, "none");
    char utf8[64];
    int n = xkb_state_key_get_utf8(p->state, code, utf8, sizeof utf8);
    std::string hex;
    // Two digits a byte, so é becomes c3a9. Without the unsigned cast a byte above 7f would be
    // sign-extended and print as fff. Control is applied to the text too: Ctrl+C gives 03.
    for (int i = 0; i < n; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(utf8[i]));
        hex += b;
    }
    // The call returns -1 for a modifier the keymap lacks; comparing with 0 reports that as off.
    const int ctrl = xkb_state_mod_name_is_active(p->state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
    const int shift = xkb_state_mod_name_is_active(p->state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0;
    // The "-" keeps the number of fields constant for a reader that splits on spaces.
    Say("key " + std::string(name) + " " + (hex.empty() ? "-" : hex) + " " + std::to_string(ctrl) + " " +
        std::to_string(shift) + " " + std::to_string(when));
}
void Modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
               uint32_t group) {
    auto* p = static_cast<Probe*>(data);
    // The compositor has already worked out the layout, so group goes in as the locked layout and
    // the other two stay 0.
    if (p->state) xkb_state_update_mask(p->state, depressed, latched, locked, 0, 0, group);
}
void RepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
// Entries follow the protocol's event order. Even ignored events need a function, since libwayland
// aborts on a null handler.
const wl_keyboard_listener kKeyboard = {Keymap, Enter, Leave, Key, Modifiers, RepeatInfo};

void Capabilities(void* data, wl_seat* seat, uint32_t caps) {
    auto* p = static_cast<Probe*>(data);
    // Capabilities can be announced again; the check keeps one keyboard and one listener, so no
    // key is reported twice.
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !p->keyboard) {
        p->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(p->keyboard, &kKeyboard, p);
    }
}
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {Capabilities, SeatName};

// A client that leaves pings unanswered may be treated as hung.
void Ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kBase = {Ping};

// Called once per global. Only the first seat is taken, and listeners are added right after
// binding, before any event of the new object can be dispatched.
void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* p = static_cast<Probe*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        p->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        p->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !p->seat) {
        p->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
        wl_seat_add_listener(p->seat, &kSeat, p);
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        p->base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(p->base, &kBase, p);
    }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemove};

// Ends a configure sequence: the acknowledgement has to go out before the commit in Draw, which
// then answers this configure.
void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    auto* p = static_cast<Probe*>(data);
    xdg_surface_ack_configure(surface, serial);
    p->width = p->pendingWidth;
    p->height = p->pendingHeight;
    Say("size " + std::to_string(p->width) + " " + std::to_string(p->height));
    Draw(*p);
}
const xdg_surface_listener kXdgSurface = {SurfaceConfigure};
void Configure(void* data, xdg_toplevel*, int32_t w, int32_t h, wl_array*) {
    auto* p = static_cast<Probe*>(data);
    p->pendingWidth = w;
    p->pendingHeight = h;
}
void Close(void* data, xdg_toplevel*) { static_cast<Probe*>(data)->closed = true; }
void Bounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void WmCapabilities(void*, xdg_toplevel*, wl_array*) {}
// The last two events belong to later protocol versions than the 1 bound in Global; they just fill
// the struct.
const xdg_toplevel_listener kToplevel = {Configure, Close, Bounds, WmCapabilities};

}  // namespace

int main() {
    Probe p;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("wayland_probe: no compositor\n", stderr);
        return 2;
    }
    // Has to exist before events are dispatched, because Keymap compiles with it.
    p.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &p);
    // Returns once the globals announced at connection have been through Global, so a null pointer
    // below means one is absent.
    wl_display_roundtrip(display);
    if (!p.compositor || !p.shm || !p.seat || !p.base) {
        std::fputs("wayland_probe: the compositor lacks a global the probe needs\n", stderr);
        return 2;
    }
    p.surface = wl_compositor_create_surface(p.compositor);
    p.xsurface = xdg_wm_base_get_xdg_surface(p.base, p.surface);
    xdg_surface_add_listener(p.xsurface, &kXdgSurface, &p);
    p.toplevel = xdg_surface_get_toplevel(p.xsurface);
    xdg_toplevel_add_listener(p.toplevel, &kToplevel, &p);
    xdg_toplevel_set_title(p.toplevel, "probe");
    xdg_toplevel_set_app_id(p.toplevel, "zkbd-probe");
    // This first commit carries no buffer: xdg-shell forbids attaching one before the first
    // configure, which this commit asks for. Draw then maps the window.
    wl_surface_commit(p.surface);
    // Blocks for events until Close sets the flag or the connection fails; both end with status 0.
    while (!p.closed && wl_display_dispatch(display) >= 0) {
    }
    wl_display_disconnect(display);
    return 0;
}
