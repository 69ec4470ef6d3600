/*
 * Turns messages into frames on a stream socket and back, for two kinds of reader. SendFrame and
 * ReceiveFrame block until a whole frame has passed, looping over partial transfers.
 * FrameAssembler never touches a socket: its owner adds whatever bytes arrived, then calls Next
 * until it returns nothing. Both readers check the declared size against kMaxPayload before using
 * it.
 */
#include "platform/display/display_protocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform::display {

namespace {

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a vanished peer into an error return; otherwise SIGPIPE would by
        // default end the process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the peer closed; a receive timeout set on the socket also ends here.
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool SendFrame(int fd, std::uint32_t kind, const std::vector<unsigned char>& payload) {
    std::uint32_t head[2] = {kind, static_cast<std::uint32_t>(payload.size())};
    std::vector<unsigned char> frame(reinterpret_cast<const unsigned char*>(head),
                                     reinterpret_cast<const unsigned char*>(head) + sizeof head);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return WriteAll(fd, frame.data(), frame.size());
}

std::optional<Frame> ReceiveFrame(int fd) {
    std::uint32_t head[2] = {};
    if (!ReadAll(fd, reinterpret_cast<unsigned char*>(head), sizeof head)) return std::nullopt;
    // Checked before the resize, so a bad head cannot demand a huge allocation.
    if (head[1] > kMaxPayload) return std::nullopt;
    Frame frame;
    frame.kind = head[0];
    frame.payload.resize(head[1]);
    if (!ReadAll(fd, frame.payload.data(), frame.payload.size())) return std::nullopt;
    return frame;
}

void FrameAssembler::Add(const unsigned char* data, std::size_t size) {
    if (broken_ || size == 0) return;
    // What was taken out already makes room first, so the buffer holds at
    // most one frame and what came behind it.
    if (at_ > 0 && at_ * 2 >= buffer_.size()) {
        // Moving bytes only once at least half are used up keeps the copying small.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at_));
        at_ = 0;
    }
    buffer_.insert(buffer_.end(), data, data + size);
}

std::optional<Frame> FrameAssembler::Next() {
    constexpr std::size_t kHead = 8;
    if (broken_ || buffer_.size() - at_ < kHead) return std::nullopt;
    std::uint32_t head[2] = {};
    std::memcpy(head, buffer_.data() + at_, kHead);
    if (head[1] > kMaxPayload) {
        broken_ = true;
        buffer_.clear();
        at_ = 0;
        return std::nullopt;
    }
    // at_ has not moved yet, so the next call reads the same head again once more bytes are in.
    if (buffer_.size() - at_ - kHead < head[1]) return std::nullopt;
    Frame frame;
    frame.kind = head[0];
    const auto* start = buffer_.data() + at_ + kHead;
    frame.payload.assign(start, start + head[1]);
    at_ += kHead + head[1];
    if (at_ == buffer_.size()) {
        buffer_.clear();
        at_ = 0;
    }
    return frame;
}

}  // namespace platform::display
