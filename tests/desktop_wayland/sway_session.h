// A headless sway for the tests: its own runtime folder, a small config,
// run as an unprivileged user when the tests run as root (sway refuses to
// run as root), its Wayland socket and IPC socket named in this process's
// environment; and the programs the tests start on it (the probe).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace zkbd_test {

class SwaySession {
public:
    // Starts sway with one 1280x720 output at scale; false with the reason
    // when it cannot start (no sway, no user to run it as).
    bool Start(int scale, std::string* error);
    void Stop();
    ~SwaySession() { Stop(); }

    // Runs a sway command (swaymsg); its output. ok: it ran and sway said yes.
    std::string Command(const std::string& command, bool* ok = nullptr);
    // The layout tree as sway's JSON.
    std::string Tree();
    const std::string& RuntimeDir() const { return dir_; }

private:
    std::string Swaymsg(const std::string& args, bool* ok);
    std::string dir_;
    std::string ipc_;
    pid_t pid_ = -1;
};

// A program on the compositor whose stdout is read line by line.
class Child {
public:
    bool Start(const std::string& program, std::vector<std::string> args = {});
    ~Child();
    // Lines read so far (reads what is there, waiting at most wait).
    const std::vector<std::string>& Lines(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    // Waits (reading, and calling pump between reads) until a line makes
    // done true or the deadline passes; whether it did.
    bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& done, std::chrono::milliseconds deadline,
                 const std::function<void()>& pump = {});
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
};

}  // namespace zkbd_test
