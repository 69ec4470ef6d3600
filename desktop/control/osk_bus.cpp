/*
 * Serves one boolean property and one method on the session bus, driven by the caller's event
 * loop. StartOskBus connects, registers the vtable, takes the name and joins the bus socket and a
 * timer in one epoll descriptor, which OskBusFd hands out. When that descriptor is readable the
 * caller runs HandleOskBus, which lets sd-bus dispatch to GetVisible and SetVisible and then
 * rearms both sources. The visibility itself lives behind the hooks; the struct keeps just the
 * value last announced, so that a signal goes out when the two differ.
 */
#include "desktop/control/osk_bus.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace desktop {

struct OskBus {
    VisibilityHooks hooks;
    sd_bus* bus = nullptr;
    sd_bus_slot* slot = nullptr;
    int epollFd = -1;
    int timerFd = -1;
    int busFd = -1;
    bool announced = false;  // the Visible the bus was last told
};

namespace {

bool Visible(const OskBus& b) { return b.hooks.isVisible ? b.hooks.isVisible() : false; }

int GetVisible(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* data,
               sd_bus_error*) {
    const int value = Visible(*static_cast<OskBus*>(data)) ? 1 : 0;
    return sd_bus_message_append(reply, "b", value);
}

int SetVisible(sd_bus_message* call, void* data, sd_bus_error*) {
    auto& b = *static_cast<OskBus*>(data);
    int wanted = 0;
    // sd-bus stores a "b" as an int, so a bool variable here would be written past its end.
    const int r = sd_bus_message_read(call, "b", &wanted);
    // A negative return makes sd-bus answer the caller with an error.
    if (r < 0) return r;
    if ((wanted != 0) != Visible(b) && b.hooks.setVisible) b.hooks.setVisible(wanted != 0);
    // Announces what isVisible reports now, not what was asked for: a hook that left the keyboard
    // as it was causes no signal. If the hook already announced the change, this call finds
    // nothing new.
    OskBusVisibleChanged(b);
    return sd_bus_reply_method_return(call, "");
}

// sd-bus keeps a pointer to this table, so it has to live as long as the program. The property's
// offset 0 means that GetVisible receives the OskBus pointer given at registration unchanged. The
// change flag is a promise to clients, which OskBusVisibleChanged keeps.
const sd_bus_vtable kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Visible", "b", GetVisible, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_METHOD("SetVisible", "b", "", SetVisible, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

// The poll set follows what sd-bus waits for: its socket's events and its
// next time-out (a pending call's or the authentication's).
void Rearm(OskBus& b) {
    if (!b.bus) return;
    epoll_event e{};
    const int events = sd_bus_get_events(b.bus);
    e.events = (events & POLLIN ? std::uint32_t{EPOLLIN} : 0u) | (events & POLLOUT ? std::uint32_t{EPOLLOUT} : 0u);
    e.data.fd = b.busFd;
    ::epoll_ctl(b.epollFd, EPOLL_CTL_MOD, b.busFd, &e);
    std::uint64_t until = 0;
    // Left at zero this disarms the timer, which is what is wanted when sd-bus has no deadline
    // (UINT64_MAX).
    itimerspec when{};
    if (sd_bus_get_timeout(b.bus, &until) >= 0 && until != UINT64_MAX) {
        if (until == 0) until = 1;  // at once; zero would disarm the timer
        // The time-out is an absolute CLOCK_MONOTONIC time in microseconds, hence the timer's
        // clock and TFD_TIMER_ABSTIME. For example 5250000 becomes 5 s and 250000000 ns.
        when.it_value.tv_sec = static_cast<time_t>(until / 1000000);
        when.it_value.tv_nsec = static_cast<long>(until % 1000000 * 1000);
    }
    ::timerfd_settime(b.timerFd, TFD_TIMER_ABSTIME, &when, nullptr);
}

// The socket leaves the epoll set before sd-bus closes it, and the timer is disarmed, so the
// descriptor the caller still polls has nothing to report. The fields are reset because StopOskBus
// runs this again after a lost bus.
void Close(OskBus& b) {
    if (b.busFd >= 0) ::epoll_ctl(b.epollFd, EPOLL_CTL_DEL, b.busFd, nullptr);
    b.busFd = -1;
    sd_bus_slot_unref(b.slot);
    b.slot = nullptr;
    if (b.bus) sd_bus_flush_close_unref(b.bus);
    b.bus = nullptr;
    itimerspec off{};
    if (b.timerFd >= 0) ::timerfd_settime(b.timerFd, 0, &off, nullptr);
}

// Takes both forms in use here: sd-bus returns negative error numbers, errno is positive.
std::string Why(int r) { return std::strerror(r < 0 ? -r : r); }

}  // namespace

OskBusStart StartOskBus(const VisibilityHooks& hooks, OskBusHandle* out, std::string* message,
                        const std::string& address) {
    // An early return lets the handle's deleter release whatever exists so far; StopOskBus copes
    // with null pointers and descriptors of -1. *out is written on success alone.
    OskBusHandle b(new OskBus);
    b->hooks = hooks;
    int r = 0;
    if (address.empty()) {
        r = sd_bus_open_user(&b->bus);
    } else {
        r = sd_bus_new(&b->bus);
        if (r >= 0) r = sd_bus_set_address(b->bus, address.c_str());
        // A connection made by hand is taken for a direct peer unless this says that a bus daemon
        // is at the other end. It has to be said before the start.
        if (r >= 0) r = sd_bus_set_bus_client(b->bus, 1);
        if (r >= 0) r = sd_bus_start(b->bus);
    }
    if (r < 0) {
        if (message) *message = "no session bus (" + Why(r) + "); running without the D-Bus control " + kOskBusName;
        return OskBusStart::NoSessionBus;
    }
    // The start is the only place we wait for the bus; not for long.
    sd_bus_set_method_call_timeout(b->bus, 3 * 1000000);
    // The object comes before the name, so a client that sees the name appear finds the object
    // there. sd-bus keeps the raw OskBus pointer, which stays valid because the struct is on the
    // heap and the slot is released before it.
    r = sd_bus_add_object_vtable(b->bus, &b->slot, kOskObjectPath, kOskInterface, kVtable, b.get());
    if (r < 0) {
        if (message) *message = std::string("cannot offer ") + kOskObjectPath + " on the session bus: " + Why(r);
        return OskBusStart::Failed;
    }
    // With no flags the request neither queues for the name nor replaces its holder; a name held
    // elsewhere comes back as -EEXIST.
    r = sd_bus_request_name(b->bus, kOskBusName, 0);
    if (r == -EEXIST) {
        if (message) *message = std::string("another program holds ") + kOskBusName +
                                " on the session bus; running without the D-Bus control";
        return OskBusStart::NameTaken;
    }
    if (r < 0) {
        if (message) *message = std::string("cannot take the name ") + kOskBusName + " on the session bus: " + Why(r);
        return OskBusStart::Failed;
    }
    b->busFd = sd_bus_get_fd(b->bus);
    b->epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    b->timerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = b->busFd;
    epoll_event t{};
    t.events = EPOLLIN;
    t.data.fd = b->timerFd;
    if (b->busFd < 0 || b->epollFd < 0 || b->timerFd < 0 || ::epoll_ctl(b->epollFd, EPOLL_CTL_ADD, b->busFd, &e) != 0 ||
        ::epoll_ctl(b->epollFd, EPOLL_CTL_ADD, b->timerFd, &t) != 0) {
        if (message) *message = "cannot poll the session bus: " + Why(errno);
        return OskBusStart::Failed;
    }
    // The starting value is recorded without a signal; later changes are measured against it.
    b->announced = Visible(*b);
    Rearm(*b);
    *out = std::move(b);
    return OskBusStart::Started;
}

void StopOskBus(OskBus* b) {
    if (!b) return;
    // Close still uses both descriptors, so they are closed after it.
    Close(*b);
    if (b->epollFd >= 0) ::close(b->epollFd);
    if (b->timerFd >= 0) ::close(b->timerFd);
    delete b;
}

int OskBusFd(const OskBus& bus) { return bus.epollFd; }

bool HandleOskBus(OskBus& b, std::string* message) {
    std::uint64_t ticks = 0;
    // Reading ends the timer's readiness; otherwise the epoll descriptor would stay ready. The
    // timer is non-blocking, so after a wake-up by the socket alone the read just fails.
    [[maybe_unused]] const ssize_t n = ::read(b.timerFd, &ticks, sizeof ticks);
    if (!b.bus) return false;
    // One call handles at most one piece of work, and 0 means none is left. Messages already read
    // into sd-bus no longer make the socket readable, so the loop goes on until then.
    for (;;) {
        const int r = sd_bus_process(b.bus, nullptr);
        if (r < 0) {
            if (message) *message = "the session bus went away (" + Why(r) + "); the D-Bus control " +
                                    kOskBusName + " is off";
            Close(b);
            return false;
        }
        if (r == 0) break;
    }
    Rearm(b);
    return true;
}

void OskBusVisibleChanged(OskBus& b) {
    if (!b.bus) return;
    const bool now = Visible(b);
    if (now == b.announced) return;
    b.announced = now;
    // sd-bus fetches the value for the signal through GetVisible.
    sd_bus_emit_properties_changed(b.bus, kOskObjectPath, kOskInterface, "Visible", nullptr);
    // The signal may still be queued, and this can run outside HandleOskBus, so the poll set must
    // learn here of output waiting to be written.
    Rearm(b);
}

}  // namespace desktop
