// Watches the display's sockets while the handheld's thread sleeps in the
// window's event wait: a program connecting or sending a frame wakes it.
// The watch fires once per Arm, so a socket the handheld has not read yet
// does not wake it again and again.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace handheld {

class DisplayWatch {
public:
    // wake runs on the watch's thread when a socket is ready.
    explicit DisplayWatch(std::function<void()> wake);
    ~DisplayWatch();

    // Watches these sockets until one is ready (replacing the ones before).
    void Arm(std::vector<int> sockets);

    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;

private:
    void Run();
    void Interrupt();

    std::function<void()> wake_;
    std::mutex mutex_;
    std::condition_variable armed_;
    std::vector<int> sockets_;
    bool isArmed_ = false;
    bool stop_ = false;
    unsigned generation_ = 0;
    int pipe_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace handheld
