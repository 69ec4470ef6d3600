// Feeds arbitrary bytes to the handheld's display socket as one program's
// stream: frames of every kind, sizes at the edges, cut short. The handheld
// must neither crash nor hang on it, and the frames must come out the same
// whether the bytes arrive whole or in pieces.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/device/clock.h"
#include "platform/device/device.h"
#include "platform/display/display.h"
#include "platform/display/display_socket.h"

namespace {

using namespace platform::display;

std::vector<Frame> FramesOf(const std::uint8_t* data, std::size_t size, std::size_t piece) {
    FrameAssembler in;
    std::vector<Frame> frames;
    for (std::size_t at = 0; at < size; at += piece) {
        in.Add(data + at, std::min(piece, size - at));
        while (auto frame = in.Next()) frames.push_back(std::move(*frame));
    }
    return frames;
}

bool Started() {
    // The virtual clock: the time limits pass at once, not in wall time.
    platform::Profile profile = platform::Device::Current().profile();
    profile.virtualClock = true;
    platform::Device::Current().SetProfile(profile);
    std::string error;
    return platform::StartDisplayServer(&error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = Started();
    if (!started) std::abort();

    const auto whole = FramesOf(data, size, size ? size : 1);
    const auto pieces = FramesOf(data, size, 7);
    if (whole.size() != pieces.size()) std::abort();
    for (std::size_t i = 0; i < whole.size(); ++i)
        if (whole[i].kind != pieces[i].kind || whole[i].payload != pieces[i].payload) std::abort();

    const int folder = OpenRunFolder(platform::Device::Current().RunDir());
    const sockaddr_un address = SocketAddress(folder);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) std::abort();
    ::close(folder);
    int room = 1 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    platform::PollDisplayClients(0);  // accepted
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) {
            platform::PollDisplayClients(0);
            continue;
        }
        sent += static_cast<std::size_t>(n);
    }
    platform::PollDisplayClients(0);
    // What the program's windows left on the screen and a stroke across it.
    platform::ClientScreenLayers();
    platform::ForegroundClientTitle();
    platform::ForegroundClientTarget();
    platform::RoutePenToClient(platform::PenKind::Down, POINT{20, 30});
    platform::RoutePenToClient(platform::PenKind::Up, POINT{20, 30});
    // A frame left unfinished is dropped once its time has passed.
    platform::AdvanceClock(2500);
    platform::PollDisplayClients(0);
    ::close(fd);
    for (int i = 0; i < 3 && platform::DisplayClientCount() > 0; ++i) platform::PollDisplayClients(0);
    if (platform::DisplayClientCount() != 0) std::abort();
    // Each connection is journaled; a long run must not fill the disk.
    static unsigned runs = 0;
    if (++runs % 10000 == 0) {
        std::error_code ec;
        std::filesystem::resize_file(platform::Device::Current().JournalPath(), 0, ec);
    }
    return 0;
}
