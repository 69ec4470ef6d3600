// The D-Bus service sm.puri.OSK0 on a private session bus, reached as a
// desktop shell reaches it: with sd-bus, and with busctl.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/desktop/control/bus_fixture.h"

namespace desktop::test {
namespace {

using Clock = std::chrono::steady_clock;

// A shell's connection to the bus, listening for PropertiesChanged.
class ShellClient {
public:
    // sd_bus_set_bus_client makes sd_bus_start register with the daemon and obtain a unique name,
    // without which no method could be called. A constructor cannot use ASSERT, so the outcome is
    // kept in started_ for the test to check.
    explicit ShellClient(const std::string& address) {
        sd_bus_new(&bus_);
        sd_bus_set_address(bus_, address.c_str());
        sd_bus_set_bus_client(bus_, 1);
        started_ = sd_bus_start(bus_) >= 0;
        // This form of the call installs the match before it returns, so a change made after
        // construction cannot slip past unheard. A null sender means the signal is matched by
        // path, interface and member only.
        sd_bus_match_signal(bus_, &match_, nullptr, kOskObjectPath, "org.freedesktop.DBus.Properties",
                            "PropertiesChanged", &ShellClient::OnChanged, this);
    }
    ~ShellClient() {
        sd_bus_slot_unref(match_);
        sd_bus_flush_close_unref(bus_);
    }
    bool started() const { return started_; }

    // Gives an empty string on success, otherwise the D-Bus error name, or "failed" when there is
    // none. Comparing with "" therefore prints the refusal's name when a test fails.
    std::string SetVisible(bool visible) {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        // Blocks until the reply comes. Signals that arrive meanwhile are only queued by sd-bus;
        // OnChanged sees them once Announced() processes the connection. A D-Bus boolean travels
        // through the variable arguments as an int, hence 1 or 0.
        const int r = sd_bus_call_method(bus_, kOskBusName, kOskObjectPath, kOskInterface, "SetVisible", &error,
                                         &reply, "b", visible ? 1 : 0);
        std::string result = r < 0 ? std::string(error.name ? error.name : "failed") : "";
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        return result;
    }
    // Returns 0 or 1, and -1 when the property cannot be read, so a failed read equals neither
    // value a test expects.
    int Visible() {
        sd_bus_error error = SD_BUS_ERROR_NULL;
        int value = -1;
        if (sd_bus_get_property_trivial(bus_, kOskBusName, kOskObjectPath, kOskInterface, "Visible", &error, 'b',
                                        &value) < 0)
            value = -1;
        sd_bus_error_free(&error);
        return value;
    }
    // The Visible values announced so far, after waiting until there are
    // `count` of them (or ten seconds have passed).
    std::vector<int> Announced(std::size_t count) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (announced_.size() < count && Clock::now() < deadline) {
            // One call handles at most one message. While it reports progress the loop must not
            // wait, or messages already queued would sit there until the wait ends.
            if (sd_bus_process(bus_, nullptr) > 0) continue;
            // The wait is in microseconds: at most a tenth of a second passes before the deadline
            // is looked at again.
            sd_bus_wait(bus_, 100000);
        }
        // Anything more that is already on its way.
        const auto settle = Clock::now() + std::chrono::milliseconds(200);
        // This pass always runs its full 200 ms, even when `count` was reached, so that one
        // announcement too many lengthens the result and fails an exact comparison.
        while (Clock::now() < settle) {
            if (sd_bus_process(bus_, nullptr) > 0) continue;
            sd_bus_wait(bus_, 50000);
        }
        // The list is never cleared: a second call returns the whole history since the connection
        // was made, not just what is new.
        return announced_;
    }

private:
    // Static because sd-bus takes a plain C callback; `data` is the `this` given when the match
    // was installed. The message holds the interface name, then a dictionary of changed
    // properties.
    static int OnChanged(sd_bus_message* m, void* data, sd_bus_error*) {
        auto* self = static_cast<ShellClient*>(data);
        const char* interface = nullptr;
        // PropertiesChanged is shared by all interfaces on the object, so the first argument
        // decides whether the signal concerns this one.
        if (sd_bus_message_read(m, "s", &interface) < 0 || std::string(interface) != kOskInterface) return 0;
        if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return 0;
        // Entering returns 0 at the end of the array, which ends the loop. Each entry's value has
        // to be read or skipped before the entry is left, since sd-bus refuses to exit a container
        // with unread content.
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* name = nullptr;
            sd_bus_message_read(m, "s", &name);
            int value = -1;
            if (std::string(name) == "Visible" && sd_bus_message_read(m, "v", "b", &value) >= 0)
                self->announced_.push_back(value);
            else
                sd_bus_message_skip(m, "v");
            sd_bus_message_exit_container(m);
        }
        return 0;
    }
    sd_bus* bus_ = nullptr;
    sd_bus_slot* match_ = nullptr;
    bool started_ = false;
    std::vector<int> announced_;
};

// `status` is what pclose returns, a wait status and not a bare exit code: 0 means a normal exit
// with code 0, and -1 also stands for a pipe that never opened. `out` holds stdout and stderr
// together.
struct CommandRun {
    int status;
    std::string out;
};
CommandRun Command(const std::string& command) {
    CommandRun run{-1, {}};
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char chunk[512];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, n);
    // The output is read to its end first, so the command cannot stall on a full pipe while pclose
    // waits for it.
    run.status = ::pclose(pipe);
    return run;
}

// A macro, because GTEST_SKIP and ASSERT_FALSE return from the function they stand in, which has
// to be the test body itself. An absent daemon skips the test; one that is there but did not start
// fails it.
#define NEED_BUS(bus)                                                                      \
    if ((bus).missing()) GTEST_SKIP() << "dbus-daemon is not installed (Debian: dbus-daemon)"; \
    ASSERT_FALSE((bus).address().empty()) << "the private dbus-daemon did not start"

// EXPECT and not ASSERT, since ASSERT needs a function returning void. After a failure the handle
// is still returned, so a caller that depends on it checks it. The tests declare the Keyboard
// before the handle, so it outlives the service using its hooks.
OskBusHandle StartOn(const PrivateBus& bus, Keyboard& keyboard) {
    OskBusHandle service;
    std::string message;
    EXPECT_EQ(StartOskBus(keyboard.Hooks(), &service, &message, bus.address()), OskBusStart::Started) << message;
    return service;
}

TEST(OskBus, SetVisibleShowsAndHidesAndEveryChangeIsAnnounced) {
    PrivateBus bus;
    NEED_BUS(bus);
    Keyboard keyboard;
    auto service = StartOn(bus, keyboard);
    ASSERT_TRUE(service);
    // The shell's calls below block this thread until the service answers, so the loop has to be
    // there before them. Declared after the service, it is also destroyed before it.
    Loop loop(nullptr, service.get());
    ShellClient shell(bus.address());
    ASSERT_TRUE(shell.started());
    EXPECT_EQ(shell.Visible(), 1);

    EXPECT_EQ(shell.SetVisible(false), "");
    EXPECT_FALSE(keyboard.visible);
    EXPECT_EQ(shell.Visible(), 0);
    EXPECT_EQ(shell.SetVisible(false), "");  // no change: nothing announced
    EXPECT_EQ(shell.SetVisible(true), "");
    EXPECT_TRUE(keyboard.visible);
    // Three calls but two changes: the repeated hide does not count.
    EXPECT_EQ(keyboard.changes, 2);
    // The keyboard hidden from elsewhere (its menu, --hide) is announced too.
    keyboard.visible = false;
    // Hide, show, then the direct write give 0, 1, 0. Had the repeated hide been announced, the
    // list would start 0, 0.
    EXPECT_EQ(shell.Announced(3), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(shell.Visible(), 0);
}

TEST(OskBus, ShellToolsSeeTheInterface) {
    PrivateBus bus;
    NEED_BUS(bus);
    if (::access("/usr/bin/busctl", X_OK) != 0) GTEST_SKIP() << "busctl is not installed (Debian: systemd)";
    Keyboard keyboard;
    auto service = StartOn(bus, keyboard);
    Loop loop(nullptr, service.get());
    const std::string busctl = "busctl --address=" + bus.address() + " ";
    // The leading space lets the pieces be joined as busctl + verb + object + arguments.
    const std::string object = std::string(" ") + kOskBusName + " " + kOskObjectPath + " " + kOskInterface;

    const CommandRun introspect = Command(busctl + "introspect" + object);
    EXPECT_EQ(introspect.status, 0) << introspect.out;
    EXPECT_NE(introspect.out.find(".SetVisible"), std::string::npos) << introspect.out;
    // The dot matters: ".Visible" does not occur inside ".SetVisible", so this search proves the
    // property by itself.
    EXPECT_NE(introspect.out.find(".Visible"), std::string::npos) << introspect.out;
    EXPECT_NE(introspect.out.find("emits-change"), std::string::npos) << introspect.out;

    EXPECT_EQ(Command(busctl + "get-property" + object + " Visible").out, "b true\n");
    EXPECT_EQ(Command(busctl + "call" + object + " SetVisible b false").status, 0);
    EXPECT_FALSE(keyboard.visible);
    EXPECT_EQ(Command(busctl + "get-property" + object + " Visible").out, "b false\n");
}

TEST(OskBusHostilePeers, WrongCallsAreRefusedAndTheServiceLivesOn) {
    PrivateBus bus;
    NEED_BUS(bus);
    if (::access("/usr/bin/busctl", X_OK) != 0) GTEST_SKIP() << "busctl is not installed (Debian: systemd)";
    Keyboard keyboard;
    auto service = StartOn(bus, keyboard);
    Loop loop(nullptr, service.get());
    const std::string busctl = "busctl --address=" + bus.address() + " ";
    const std::string object = std::string(" ") + kOskBusName + " " + kOskObjectPath + " " + kOskInterface;
    // Each entry follows the interface name on the command line: method, then signature, then
    // values. " SetVisible s hide" calls SetVisible with one string, "hide".
    const char* wrong[] = {
        " SetVisible s hide",           // a text for the boolean
        " SetVisible bb false false",   // one argument too many
        " SetVisible",                  // none
        " Hide",                        // no such method
    };
    for (const char* call : wrong) {
        SCOPED_TRACE(call);
        const CommandRun run = Command(busctl + "call" + object + call);
        EXPECT_NE(run.status, 0) << run.out;
    }
    // Visible is for reading; SetVisible changes it.
    EXPECT_NE(Command(busctl + "set-property" + object + " Visible b false").status, 0);
    EXPECT_TRUE(keyboard.visible);
    // Checked besides `visible`, because a hide followed by a show would leave that flag true.
    EXPECT_EQ(keyboard.changes, 0);
    EXPECT_EQ(Command(busctl + "call" + object + " SetVisible b false").status, 0);
    EXPECT_FALSE(keyboard.visible);
}

TEST(OskBus, ASecondServiceFindsTheNameTaken) {
    PrivateBus bus;
    NEED_BUS(bus);
    Keyboard keyboard;
    // Not used again, but it must stay in scope: the handle keeps the name owned while the second
    // start is tried. The daemon decides who owns a name, so no Loop is needed here.
    auto first = StartOn(bus, keyboard);
    OskBusHandle second;
    std::string message;
    EXPECT_EQ(StartOskBus(keyboard.Hooks(), &second, &message, bus.address()), OskBusStart::NameTaken);
    EXPECT_FALSE(second);
    EXPECT_NE(message.find("running without"), std::string::npos) << message;
}

TEST(OskBus, WithoutASessionBusTheProgramIsToldWhy) {
    TempFolder temp;
    Keyboard keyboard;
    OskBusHandle service;
    std::string message;
    const std::string nowhere = "unix:path=" + (temp.path / "no-bus").string();
    EXPECT_EQ(StartOskBus(keyboard.Hooks(), &service, &message, nowhere), OskBusStart::NoSessionBus);
    EXPECT_FALSE(service);
    EXPECT_NE(message.find("no session bus"), std::string::npos) << message;

    // The session bus itself, as the program looks for it.
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied, because setenv may invalidate what getenv returned. Afterwards the raw pointers
    // serve only to tell "was set" from "was unset".
    const std::string before = saved ? saved : "";
    const char* savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string beforeRuntime = savedRuntime ? savedRuntime : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", nowhere.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", temp.path.c_str(), 1);
    message.clear();
    // With no address given, the environment decides. XDG_RUNTIME_DIR is redirected too, since
    // sd-bus can find the user's bus through it. EXPECT is used so that a failure still reaches
    // the lines restoring both variables.
    EXPECT_EQ(StartOskBus(keyboard.Hooks(), &service, &message), OskBusStart::NoSessionBus);
    EXPECT_NE(message.find("running without the D-Bus control sm.puri.OSK0"), std::string::npos) << message;
    saved ? ::setenv("DBUS_SESSION_BUS_ADDRESS", before.c_str(), 1) : ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    savedRuntime ? ::setenv("XDG_RUNTIME_DIR", beforeRuntime.c_str(), 1) : ::unsetenv("XDG_RUNTIME_DIR");
}

TEST(OskBus, ABusThatGoesAwayIsSaidOnceAndTheLoopRunsOn) {
    PrivateBus bus;
    NEED_BUS(bus);
    Keyboard keyboard;
    auto service = StartOn(bus, keyboard);
    ControlServerHandle server;
    TempFolder temp;
    std::string error;
    ASSERT_EQ(StartControlServer(keyboard.Hooks(), &server, &error, temp.Runtime()), ControlStart::Started) << error;
    // One loop serves both the control socket and the bus, which is what lets the test see that
    // losing one leaves the other working.
    Loop loop(server.get(), service.get());
    bus.Kill();
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (loop.busGoneMessages() == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(loop.busGoneMessages(), 1);
    EXPECT_NE(loop.busMessage().find("went away"), std::string::npos) << loop.busMessage();
    // The socket still serves, and the bus is not mourned again.
    bool visible = true;
    EXPECT_EQ(SendControlRequest(ControlRequest::Hide, &visible, &error, temp.Runtime()), ControlReply::Done) << error;
    // Counted again after a full request over the socket: a loop that reported the lost bus on
    // each turn would be past 1 by now.
    EXPECT_EQ(loop.busGoneMessages(), 1);
}

}  // namespace
}  // namespace desktop::test
