/*
 * Runs one thread that sleeps on a condition variable until Arm hands it sockets, then in poll
 * until a socket has an event or a byte in the pipe ends the wait. The mutex guards the sockets,
 * both flags and the generation counter; wake_ runs with the mutex released, so it may call Arm.
 */
#include "handheld/app/display_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace handheld {

DisplayWatch::DisplayWatch(std::function<void()> wake) : wake_(std::move(wake)) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) pipe_[0] = pipe_[1] = -1;
    thread_ = std::thread([this] { Run(); });
}

DisplayWatch::~DisplayWatch() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // The thread may be in either wait: the notification ends the one on armed_, the pipe's byte
    // the one in poll. The pipe is closed only after the join, as Run still reads it.
    armed_.notify_all();
    Interrupt();
    thread_.join();
    for (int fd : pipe_)
        if (fd >= 0) ::close(fd);
}

void DisplayWatch::Arm(std::vector<int> sockets) {
    {
        std::lock_guard lock(mutex_);
        sockets_ = std::move(sockets);
        isArmed_ = true;
        ++generation_;
    }
    armed_.notify_all();
    // A poll on the old sockets starts again on the new ones.
    Interrupt();
}

void DisplayWatch::Interrupt() {
    const char byte = 1;
    if (pipe_[1] >= 0) [[maybe_unused]] auto n = ::write(pipe_[1], &byte, 1);
}

void DisplayWatch::Run() {
    for (;;) {
        std::vector<pollfd> fds;
        unsigned generation = 0;
        {
            std::unique_lock lock(mutex_);
            armed_.wait(lock, [&] { return stop_ || isArmed_; });
            if (stop_) return;
            generation = generation_;
            for (int fd : sockets_) fds.push_back({fd, POLLIN, 0});
        }
        fds.push_back({pipe_[0], POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds.back().revents) {
            char drain[64];
            // The pipe is non-blocking, so the read fails once it is empty and the loop ends.
            while (::read(pipe_[0], drain, sizeof drain) > 0) {
            }
        }
        bool ready = false;
        for (std::size_t i = 0; i + 1 < fds.size(); ++i) ready = ready || fds[i].revents != 0;
        if (!ready) continue;
        {
            std::lock_guard lock(mutex_);
            // Armed again meanwhile: the handheld reads the sockets anyway.
            if (stop_ || !isArmed_ || generation != generation_) continue;
            isArmed_ = false;
        }
        wake_();
    }
}

}  // namespace handheld
