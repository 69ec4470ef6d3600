// What the control tests share: a temporary folder, and a program's loop
// on a thread of its own that polls the control socket and the bus and
// keeps the keyboard's visibility in one flag.
#pragma once

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "desktop/control/control.h"

namespace desktop::test {

struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        char name[] = "/tmp/zkbd-control-test.XXXXXX";
        path = ::mkdtemp(name);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string Runtime() const { return (path / "zkbd-desktop").string(); }
};

// The keyboard as the hooks see it.
struct Keyboard {
    std::atomic<bool> visible{true};
    std::atomic<int> changes{0};
    VisibilityHooks Hooks() {
        return {[this](bool v) {
                    visible = v;
                    ++changes;
                },
                [this] { return visible.load(); }};
    }
};

// The program's main loop: polls what it is given, handles what is ready,
// and once a pass tells the bus what the keyboard shows.
class Loop {
public:
    Loop(ControlServer* server, OskBus* bus) : server_(server), bus_(bus) {
        thread_ = std::thread([this] { Run(); });
    }
    ~Loop() {
        stop_ = true;
        thread_.join();
    }
    int busGoneMessages() const { return busGone_; }
    std::string busMessage() const { return message_; }

private:
    void Run() {
        bool busUp = bus_ != nullptr;
        while (!stop_) {
            std::vector<pollfd> fds;
            if (server_) fds.push_back({ControlServerFd(*server_), POLLIN, 0});
            if (bus_) fds.push_back({OskBusFd(*bus_), POLLIN, 0});
            ::poll(fds.data(), fds.size(), 20);
            if (server_) HandleControlServer(*server_);
            if (bus_ && busUp) {
                std::string message;
                if (!HandleOskBus(*bus_, &message)) {
                    busUp = false;
                    message_ = message;
                    ++busGone_;
                }
            }
            if (bus_) OskBusVisibleChanged(*bus_);
        }
    }
    ControlServer* server_;
    OskBus* bus_;
    std::atomic<bool> stop_{false};
    std::atomic<int> busGone_{0};
    std::string message_;
    std::thread thread_;
};

}  // namespace desktop::test
