// A private session bus for the D-Bus tests: a dbus-daemon of its own in
// a temporary folder, ended with the test.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/desktop/control/control_fixture.h"

// Starts a dbus-daemon as a child process and learns its address through a pipe on the child's
// standard output. The constructor returns once the address line is read, so tests can connect at
// once; Kill ends the daemon early, otherwise the destructor does.
extern char** environ;

namespace desktop::test {

class PrivateBus {
public:
    // When the daemon is missing or cannot be started, address() stays empty.
    PrivateBus() {
        if (::access("/usr/bin/dbus-daemon", X_OK) != 0) return;
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string listen = "--address=unix:dir=" + folder_.path.string();
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"), const_cast<char*>("--print-address=1"),
                        const_cast<char*>(listen.c_str()), nullptr};
        const int r = posix_spawn(&pid_, "/usr/bin/dbus-daemon", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (r != 0) {
            pid_ = 0;
            ::close(out[0]);
            return;
        }
        // The daemon prints its address once it listens.
        char c = 0;
        while (::read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
        ::close(out[0]);
    }
    ~PrivateBus() { Kill(); }
    void Kill() {
        // Also guards kill, for which pid 0 would mean the test's whole process group.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        // Makes the destructor's call harmless after an explicit Kill.
        pid_ = 0;
    }
    bool missing() const { return ::access("/usr/bin/dbus-daemon", X_OK) != 0; }
    const std::string& address() const { return address_; }

private:
    // Built before the constructor's body uses its path and removed after the destructor's body
    // has ended the daemon.
    TempFolder folder_;
    pid_t pid_ = 0;
    std::string address_;
};

}  // namespace desktop::test
