// What the handheld and the programs on its screen say to each other over
// the display socket ("run/display" in the device folder). Every message is
// a frame: a 32-bit kind, a 32-bit payload size, then the payload, numbers
// little-endian as the host keeps them. Messages are named by direction.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace platform::display {

// The socket's name in the device's run folder.
inline constexpr const char* kSocketName = "display";

// A program to the handheld.
enum class ClientToHandheld : std::uint32_t {
    Hello = 1,         // pid
    Windows,           // focus, active, then every window handle; then the top-level windows, topmost first:
                       // count, then per window handle, left, top, right, bottom, flags (kTop*);
                       // then the title of the program's front window: length (at most kMaxTitle), UTF-16
    Surface,           // handle, width, height, pixels (0x00RRGGBB, rows top first)
    Idle,              // sequence number of the Tick that the program has caught up with
    Post,              // handle, message, wParam, lParam: for a window of another process
    AskIsWindow,       // question id, handle
    AskSip,            // question id, SipCall, arguments
    AskFindWindow,     // question id, title length, UTF-16 -> handle (0: none)
    ToFront,           // handle: its program comes to the front
};

// The handheld to a program.
enum class HandheldToClient : std::uint32_t {
    Welcome = 1,  // tick, 1 when the device's clock is virtual
    Tick,         // tick, sequence number: run up to tick, then say Idle
    Pen,          // PenKind, x, y (screen pixels)
    Post,         // handle, message, wParam, lParam: for a window of this program
    Answer,       // question id, result, then what the question returns
    Screen,       // width, height: the screen turned; the program follows
};

// Flags of a top-level window in Windows.
inline constexpr std::uint32_t kTopVisible = 1;
inline constexpr std::uint32_t kTopTopmost = 2;
inline constexpr std::uint32_t kTopNoActivate = 4;
// The longest title of a program's front window that crosses.
inline constexpr std::size_t kMaxTitle = 63;

// The SIP calls a program without a SIP manager asks of the handheld's.
enum class SipCall : std::uint32_t {
    ShowIM = 1,     // flags -> result
    GetCurrentIM,   // -> result, CLSID (16 bytes)
    SetCurrentIM,   // CLSID (16 bytes) -> result
    GetSipInfo,     // -> result, SIPINFO (its bytes)
    SetSipInfo,     // flags -> result
};

// A frame's payload as it is written.
class Writer {
public:
    Writer& U32(std::uint32_t v) { return Bytes(&v, sizeof v); }
    Writer& I32(std::int32_t v) { return Bytes(&v, sizeof v); }
    Writer& U64(std::uint64_t v) { return Bytes(&v, sizeof v); }
    Writer& Bytes(const void* data, std::size_t size) {
        if (size == 0) return *this;
        const std::size_t at = bytes_.size();
        bytes_.resize(at + size);
        std::memcpy(bytes_.data() + at, data, size);
        return *this;
    }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// A frame's payload as it is read; a read past the end fails and leaves the
// reader failed, so a short or hostile frame is refused, never overrun.
class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
    bool U32(std::uint32_t* v) { return Bytes(v, sizeof *v); }
    bool I32(std::int32_t* v) { return Bytes(v, sizeof *v); }
    bool U64(std::uint64_t* v) { return Bytes(v, sizeof *v); }
    bool Bytes(void* out, std::size_t size) {
        if (failed_ || size > bytes_.size() - at_) {
            failed_ = true;
            return false;
        }
        if (size) std::memcpy(out, bytes_.data() + at_, size);
        at_ += size;
        return true;
    }
    std::size_t Left() const { return bytes_.size() - at_; }
    bool ok() const { return !failed_; }

private:
    const std::vector<unsigned char>& bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

struct Frame {
    std::uint32_t kind = 0;
    std::vector<unsigned char> payload;
};

// The largest payload either side accepts: a 1024 x 1024 surface and more.
inline constexpr std::uint32_t kMaxPayload = 16u << 20;

// Frames as they arrive on a socket read without blocking: bytes go in as
// they come, whole frames come out in order. A head that declares more than
// kMaxPayload breaks the stream for good.
class FrameAssembler {
public:
    void Add(const unsigned char* data, std::size_t size);
    // The next whole frame, or nothing until more bytes come (or for good
    // once broken).
    std::optional<Frame> Next();
    bool broken() const { return broken_; }
    // Part of a frame (its head or a piece of its payload) has arrived.
    bool InFrame() const { return buffer_.size() > at_; }

private:
    std::vector<unsigned char> buffer_;
    std::size_t at_ = 0;
    bool broken_ = false;
};

// Writes a whole frame to a socket; false when the peer is gone.
bool SendFrame(int fd, std::uint32_t kind, const std::vector<unsigned char>& payload);
// Reads one whole frame, blocking; empty when the peer is gone or sent a
// frame larger than kMaxPayload.
std::optional<Frame> ReceiveFrame(int fd);

}  // namespace platform::display
