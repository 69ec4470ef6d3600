// A program's side of the display socket: one reader thread takes what the
// handheld sends (pen, posts, ticks, answers) into the program's queues; the
// program's own thread, each time its loop runs out of work, sends what
// changed on its windows and says it is idle.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/device/clock.h"
#include "platform/device/device.h"
#include "platform/display/display.h"
#include "platform/display/display_socket.h"
#include "platform/window/window_state.h"

namespace platform {

namespace {

using namespace display;

// Bounds the wait in Ask; a question still unanswered after this is treated like one with no
// handheld behind it.
constexpr auto kAnswerWait = std::chrono::seconds(10);

// Shared by the reader thread, which runs Read, and the program's threads, which call the rest.
// sendMutex_ keeps outgoing frames whole, answerMutex_ guards the questions and answers, and the
// window lock (wm::Locked) guards the queues and window state that Idle and Sleep look at.
class ConnectionToHandheld {
public:
    explicit ConnectionToHandheld(int fd) : fd_(fd) {}

    void Start() { reader_ = std::thread([this] { Read(); }); }

    // The shutdown makes the reader's blocked receive return, so the join can finish; the
    // descriptor is closed only after that, so the reader never touches a number that has been
    // reused. The caller must not hold the window lock, because the reader takes it in WakeAll on
    // its way out.
    void Close() {
        ::shutdown(fd_, SHUT_RDWR);
        if (reader_.joinable()) reader_.join();
        ::close(fd_);
    }

    bool Lost() const { return lost_; }

    bool Send(ClientToHandheld kind, const Writer& w) {
        // A large frame may need several sends, so without the lock frames of two threads could
        // mix on the stream. True means only that the socket took the bytes, not that the handheld
        // acted on them.
        std::lock_guard lock(sendMutex_);
        if (lost_) return false;
        return SendFrame(fd_, static_cast<std::uint32_t>(kind), w.bytes());
    }

    // Sends the question and waits for its answer: the payload after the id.
    std::optional<std::vector<unsigned char>> Ask(ClientToHandheld kind, const Writer& arguments) {
        // Must not run on the reader thread, which is the one that delivers the answer. A caller
        // holding the window lock would also stall the reader at a Tick that lies ahead of the
        // answer.
        std::uint32_t id = 0;
        {
            std::lock_guard lock(answerMutex_);
            id = ++nextQuestion_;
        }
        Writer w;
        w.U32(id).Bytes(arguments.bytes().data(), arguments.bytes().size());
        if (!Send(kind, w)) return std::nullopt;
        // An answer that came between the send and this lock is already in answers_, and the
        // wait's condition is tested before sleeping, so it is not missed.
        std::unique_lock lock(answerMutex_);
        if (!answered_.wait_for(lock, kAnswerWait, [&] { return lost_ || answers_.count(id); })) return std::nullopt;
        auto it = answers_.find(id);
        // Woken by the loss of the connection. An answer that arrived before the loss is still
        // found and returned.
        if (it == answers_.end()) return std::nullopt;
        auto answer = std::move(it->second);
        answers_.erase(it);
        return answer;
    }

    // The program's thread has nothing to do: what changed goes out, then
    // the tick it caught up with.
    void Idle(const std::shared_ptr<wm::ThreadQueue>& queue) {
        // Read before the windows are looked at, so the acknowledgement never covers a tick that
        // came later. If 7 is read here and 8 arrives meanwhile, 7 is acknowledged, Sleep sees
        // that 8 differs and returns at once, and the next round acknowledges 8.
        const std::uint32_t wanted = tickWanted_.load();
        Writer windows;
        std::vector<std::pair<HWND, Surface>> changed;
        {
            auto lock = wm::Locked();
            // Work that came in since the loop ran dry goes first: nothing is sent and the tick
            // stays unacknowledged. Sleep normally finds the same work and returns too, so the
            // loop handles it.
            if (HasWorkLocked(*queue)) return;
            auto& s = wm::S();
            windows.U32(HandleValue(s.focus)).U32(HandleValue(s.active));
            std::uint32_t count = 0;
            // The count precedes the handles in the frame, hence two passes; the lock held across
            // both keeps them in agreement.
            for (auto& [value, w] : s.windows)
                if (w->life != wm::Life::Dead) ++count;
            windows.U32(count);
            for (auto& [value, w] : s.windows)
                if (w->life != wm::Life::Dead) windows.U32(value);
            std::vector<wm::Window*> tops;
            for (wm::Window* w : s.topLevels)
                if (w->life != wm::Life::Dead) tops.push_back(w);
            windows.U32(static_cast<std::uint32_t>(tops.size()));
            for (wm::Window* w : tops) {
                std::uint32_t flags = 0;
                if (w->style & WS_VISIBLE) flags |= kTopVisible;
                if (w->exStyle & WS_EX_TOPMOST) flags |= kTopTopmost;
                if (w->exStyle & WS_EX_NOACTIVATE) flags |= kTopNoActivate;
                windows.U32(w->handle).I32(w->rect.left).I32(w->rect.top).I32(w->rect.right).I32(w->rect.bottom).U32(flags);
                // A hidden window is still listed above, without its visible flag, but its pixels
                // stay here. Its entry in sent_ remains, so showing it again unchanged costs only
                // a new Windows frame.
                if (!(w->style & WS_VISIBLE) || !w->surface) continue;
                auto& last = sent_[w->handle];
                // Compares with the whole picture last sent; a single changed pixel sends the full
                // surface again.
                if (last.width != w->surface->width || last.height != w->surface->height ||
                    last.pixels != w->surface->pixels) {
                    last = *w->surface;
                    changed.emplace_back(w->hwnd(), last);
                }
            }
            // The title the task bar shows while this program is in front: the
            // active window's, else the top visible one's.
            const wm::Window* named = wm::Find(s.active);
            // An active window that has a parent does not name the program, so the first visible
            // top-level window that can be activated is taken. If there is none, named stays as it
            // was: the child's own text is used, or an empty title when nothing is active.
            if (!named || named->parent)
                for (wm::Window* w : tops)
                    if ((w->style & WS_VISIBLE) && !(w->exStyle & WS_EX_NOACTIVATE)) {
                        named = w;
                        break;
                    }
            const std::u16string title = named ? named->text.substr(0, kMaxTitle) : std::u16string();
            // The length counts UTF-16 units, the bytes are twice that: a title of 80 units is cut
            // to 63 and takes 126 bytes.
            windows.U32(static_cast<std::uint32_t>(title.size())).Bytes(title.data(), title.size() * sizeof(char16_t));
            // Forgets the pictures of windows that are gone, so the copies do not pile up and a
            // handle value used again is not compared with an old window's picture.
            for (auto it = sent_.begin(); it != sent_.end();)
                it = wm::Find(HandleFromValue<HWND>(it->first)) ? std::next(it) : sent_.erase(it);
        }
        // Sending happens after the window lock is released: a full socket can block here, and the
        // reader needs that lock to wake the queues. An unchanged list is not sent again.
        if (windows.bytes() != lastWindows_) {
            lastWindows_ = windows.bytes();
            Send(ClientToHandheld::Windows, windows);
        }
        // Follows the Windows frame, so a new window is listed before its pixels arrive. A 240 x
        // 320 surface makes a payload of 12 + 307200 bytes; one above kMaxPayload would be refused
        // by the receiver.
        for (auto& [window, surface] : changed) {
            Writer w;
            w.U32(HandleValue(window)).U32(static_cast<std::uint32_t>(surface.width)).U32(static_cast<std::uint32_t>(surface.height));
            w.Bytes(surface.pixels.data(), surface.pixels.size() * sizeof(std::uint32_t));
            Send(ClientToHandheld::Surface, w);
        }
        // Goes last on the same stream, so whoever reads this acknowledgement has already received
        // the windows and pixels that belong to it. When several ticks came in between, only the
        // newest is acknowledged.
        if (wanted != tickAcked_) {
            tickAcked_ = wanted;
            Writer w;
            w.U32(wanted);
            Send(ClientToHandheld::Idle, w);
        }
    }

    // Sleeps until the handheld sends something (a tick, the pen, a post)
    // or, on the real clock, this thread's next timer is due. Checked under
    // the lock that every waker takes, so no wake is missed.
    void Sleep(const std::shared_ptr<wm::ThreadQueue>& queue) {
        auto lock = wm::Locked();
        // Repeats the checks because Idle let go of the lock while sending; a tick that came in
        // that gap would otherwise wait unacknowledged.
        if (lost_ || HasWorkLocked(*queue) || tickWanted_.load() != tickAcked_) return;
        // Virtual time moves only when a Tick arrives, and that wakes the queue anyway, so a timed
        // wait is needed only on the real clock: a timer due at 5200 with the clock at 5000 sleeps
        // at most 200 ms.
        const wm::Timer* next = IsVirtualClock() ? nullptr : wm::NextTimerLocked(*queue, nullptr);
        if (next)
            queue->wake.wait_for(lock, std::chrono::milliseconds(next->due - Now64()));
        else
            queue->wake.wait(lock);
    }

private:
    // The caller holds the window lock. Pen input is kept once for the whole process, the rest per
    // queue, so a pen event counts as work for whichever thread asks. A timer due exactly now
    // counts as well.
    static bool HasWorkLocked(wm::ThreadQueue& queue) {
        if (!queue.sent.empty() || !queue.posted.empty() || !wm::S().pen.empty() || queue.quit) return true;
        if (wm::FindPaintLocked(queue, nullptr)) return true;
        wm::Timer* next = wm::NextTimerLocked(queue, nullptr);
        return next && next->due <= Now64();
    }

    // Runs on the reader thread until a frame cannot be received. A payload that is too short or
    // out of range only leaves the switch: that frame is dropped and reading goes on.
    void Read() {
        while (auto frame = ReceiveFrame(fd_)) {
            Reader r(frame->payload);
            switch (static_cast<HandheldToClient>(frame->kind)) {
                case HandheldToClient::Tick: {
                    std::uint64_t tick = 0;
                    std::uint32_t seq = 0;
                    if (!r.U64(&tick) || !r.U32(&seq)) break;
                    // The clock moves before the sequence number is published, so a thread that
                    // sees the new number also sees the timers that this tick made due. On the
                    // real clock the tick value is ignored, but the number is still acknowledged.
                    if (IsVirtualClock()) AdvanceClockTo(tick);
                    tickWanted_ = seq;
                    WakeAll();
                    break;
                }
                case HandheldToClient::Pen: {
                    std::uint32_t kind = 0;
                    std::int32_t x = 0, y = 0;
                    // The range is checked before the cast, so no number outside 0 to 2 becomes a
                    // PenKind.
                    if (!r.U32(&kind) || !r.I32(&x) || !r.I32(&y) || kind > 2) break;
                    InjectPen(static_cast<PenKind>(kind), POINT{x, y});
                    break;
                }
                case HandheldToClient::Post: {
                    std::uint32_t window = 0, message = 0;
                    std::uint64_t wParam = 0, lParam = 0;
                    if (!r.U32(&window) || !r.U32(&message) || !r.U64(&wParam) || !r.U64(&lParam)) break;
                    PostMessageW(HandleFromValue<HWND>(window), message, static_cast<WPARAM>(wParam),
                                 static_cast<LPARAM>(lParam));
                    break;
                }
                case HandheldToClient::Screen: {
                    std::int32_t width = 0, height = 0;
                    if (!r.I32(&width) || !r.I32(&height) || width <= 0 || height <= 0) break;
                    // The handheld turned the screen: this program's windows
                    // hear it as the handheld's own do.
                    Device::Current().FollowScreenSize(width, height);
                    // Posted after the device has taken the new size, so a window that handles the
                    // message and asks for the screen size gets the new one.
                    PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
                    break;
                }
                case HandheldToClient::Answer: {
                    std::uint32_t id = 0;
                    if (!r.U32(&id)) break;
                    std::lock_guard lock(answerMutex_);
                    // Keeps what follows the id. All waiters are woken, since several threads may
                    // be asking and each looks for its own id.
                    answers_[id].assign(frame->payload.begin() + sizeof id, frame->payload.end());
                    answered_.notify_all();
                    break;
                }
                default: break;
            }
        }
        {
            // Set under the lock that Ask tests its condition with; otherwise a thread about to
            // sleep could miss the notice and wait out the full kAnswerWait.
            std::lock_guard lock(answerMutex_);
            lost_ = true;
            answered_.notify_all();
        }
        // Wakes the threads in Sleep, so that their next WaitOnHandheld sees the loss and ends
        // them.
        WakeAll();
    }

    // Taking the window lock after the caller's change means a thread in Sleep either saw that
    // change or is already waiting and gets the notice. Queues whose threads have gone are
    // skipped.
    static void WakeAll() {
        auto lock = wm::Locked();
        for (auto& [id, weak] : wm::S().queues)
            if (auto queue = weak.lock()) queue->wake.notify_all();
    }

    int fd_;
    std::thread reader_;
    std::mutex sendMutex_;
    std::mutex answerMutex_;
    std::condition_variable answered_;
    std::map<std::uint32_t, std::vector<unsigned char>> answers_;
    std::uint32_t nextQuestion_ = 0;
    // Goes from false to true once and never back; there is no reconnecting.
    std::atomic<bool> lost_{false};
    std::atomic<std::uint32_t> tickWanted_{0};
    // The last sequence number answered with Idle. While it differs from tickWanted_, the handheld
    // is still owed an answer.
    std::uint32_t tickAcked_ = 0;
    std::vector<unsigned char> lastWindows_;
    // The last picture sent of each top-level window, by handle value.
    std::unordered_map<DWORD, Surface> sent_;
};

// Set once and never cleared or deleted, so a pointer loaded from it stays valid on any thread,
// even after the connection is lost or closed.
std::atomic<ConnectionToHandheld*> connection{nullptr};

// One way: true says the post was sent, not that the window exists or got it.
bool PostThroughHandheld(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!connection || connection.load()->Lost()) return false;
    Writer w;
    w.U32(HandleValue(window)).U32(message).U64(static_cast<std::uint64_t>(wParam)).U64(static_cast<std::uint64_t>(lParam));
    return connection.load()->Send(ClientToHandheld::Post, w);
}

// Blocks the caller for up to kAnswerWait. A timeout, a lost connection and a short answer all
// read as "no such window".
bool ExistsOnHandheld(HWND window) {
    if (!connection || connection.load()->Lost()) return false;
    Writer w;
    w.U32(HandleValue(window));
    auto answer = connection.load()->Ask(ClientToHandheld::AskIsWindow, w);
    std::uint32_t result = 0;
    if (!answer) return false;
    Reader r(*answer);
    return r.U32(&result) && result != 0;
}

HWND FindOnHandheld(const std::u16string& title) {
    // A longer title is refused without asking rather than cut, since a cut one could match a
    // different window.
    if (!connection || connection.load()->Lost() || title.size() > kMaxTitle) return nullptr;
    Writer w;
    w.U32(static_cast<std::uint32_t>(title.size())).Bytes(title.data(), title.size() * sizeof(char16_t));
    auto answer = connection.load()->Ask(ClientToHandheld::AskFindWindow, w);
    std::uint32_t handle = 0;
    if (!answer) return nullptr;
    Reader r(*answer);
    return r.U32(&handle) ? HandleFromValue<HWND>(handle) : nullptr;
}

bool ToFrontOnHandheld(HWND window) {
    if (!connection || connection.load()->Lost()) return false;
    Writer w;
    w.U32(HandleValue(window));
    return connection.load()->Send(ClientToHandheld::ToFront, w);
}

void WaitOnHandheld(const std::shared_ptr<wm::ThreadQueue>& queue) {
    if (connection.load()->Lost()) {
        // Each thread's queue comes through here, but the message is printed once per process.
        static std::atomic<bool> said{false};
        if (!said.exchange(true)) std::fprintf(stderr, "the handheld has gone; the program ends\n");
        auto lock = wm::Locked();
        // Makes the thread's message loop see a quit; set under the window lock, as HasWorkLocked
        // reads it.
        queue->quit = true;
        return;
    }
    connection.load()->Idle(queue);
    connection.load()->Sleep(queue);
}

void CloseConnection() {
    if (connection) connection.load()->Close();
}

}  // namespace

bool ConnectToHandheld() {
    // A second call only reports on the first connection; one that was lost is not opened again.
    if (connection) return !connection.load()->Lost();
    const int runFolder = display::OpenRunFolder(Device::Current().RunDir());
    if (runFolder < 0) return false;
    const sockaddr_un address = display::SocketAddress(runFolder);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The run folder stays open until connect has used the address built from it.
    const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(runFolder);
    if (!connected) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    // A handheld that does not answer within a few seconds is not one.
    timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    Writer hello;
    hello.U32(static_cast<std::uint32_t>(::getpid()));
    std::optional<Frame> welcome;
    // The greeting is exchanged on this thread before the reader starts, so only one thread ever
    // receives from the socket. A receive that times out gives no frame and ends in the same
    // failure as a closed socket.
    if (SendFrame(fd, static_cast<std::uint32_t>(ClientToHandheld::Hello), hello.bytes())) welcome = ReceiveFrame(fd);
    std::uint64_t tick = 0;
    std::uint32_t isVirtual = 0;
    if (welcome) {
        Reader r(welcome->payload);
        if (welcome->kind != static_cast<std::uint32_t>(HandheldToClient::Welcome) || !r.U64(&tick) || !r.U32(&isVirtual))
            welcome.reset();
    }
    if (!welcome) {
        ::close(fd);
        return false;
    }
    // Zero means no limit. With the five seconds left in place, the reader would take a quiet
    // handheld for a lost one.
    timeval forever{0, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &forever, sizeof forever);
    // The clock is the handheld's: on the virtual clock this program's time
    // moves only when the handheld's does.
    Profile profile = Device::Current().profile();
    profile.virtualClock = isVirtual != 0;
    // Reset first, then advance to the handheld's tick, and both before the reader starts; a Tick
    // handled earlier would be undone by the reset.
    ResetClock(profile);
    if (isVirtual) AdvanceClockTo(tick);
    auto* made = new ConnectionToHandheld(fd);
    made->Start();
    // Must precede the hooks below, because WaitOnHandheld uses the pointer without testing it.
    connection = made;
    SetRemoteWindows({&PostThroughHandheld, &ExistsOnHandheld, &FindOnHandheld, &ToFrontOnHandheld});
    SetDisplayClientHooks(&WaitOnHandheld, &IsDisplayClient);
    std::atexit(&CloseConnection);
    return true;
}

bool IsDisplayClient() { return connection && !connection.load()->Lost(); }

std::optional<std::vector<unsigned char>> AskHandheldSip(display::SipCall call, const display::Writer& arguments) {
    if (!IsDisplayClient()) return std::nullopt;
    Writer w;
    // Ask puts the question id in front, so the handheld reads id, call, arguments; ShowIM with
    // its flags makes 12 bytes.
    w.U32(static_cast<std::uint32_t>(call)).Bytes(arguments.bytes().data(), arguments.bytes().size());
    return connection.load()->Ask(ClientToHandheld::AskSip, w);
}

}  // namespace platform
