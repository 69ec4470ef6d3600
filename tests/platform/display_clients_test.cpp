// The display socket's failure paths: frames refused when too short or too
// large, and a program that dies leaves the handheld's screen with its
// windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

extern char** environ;

#include "platform/device/clock.h"
#include "platform/display/crossing_messages.h"
#include "platform/display/display.h"
#include "platform/display/display_socket.h"
#include "platform/window/drive.h"
#include "platform/display/screen.h"
#include "tests/support/temp_device.h"

namespace {

using namespace platform::display;

struct SocketPair {
    SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd), 0); }
    ~SocketPair() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    void CloseWriter() {
        ::close(fd[0]);
        fd[0] = -1;
    }
    int fd[2] = {-1, -1};
};

void SendRaw(int fd, const std::vector<unsigned char>& bytes) {
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

std::vector<unsigned char> Head(std::uint32_t kind, std::uint32_t size) {
    Writer w;
    w.U32(kind).U32(size);
    return w.bytes();
}

TEST(DisplayFrames, AWholeFrameArrivesAndBrokenOnesAreRefused) {
    {
        SocketPair s;
        ASSERT_TRUE(SendFrame(s.fd[0], 7, {1, 2, 3}));
        auto frame = ReceiveFrame(s.fd[1]);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->kind, 7u);
        EXPECT_EQ(frame->payload, (std::vector<unsigned char>{1, 2, 3}));
    }
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> truncated = Head(3, 10);
    truncated.insert(truncated.end(), {1, 2, 3});
    const Case cases[] = {
        {"a payload larger than any side accepts", Head(3, kMaxPayload + 1)},
        {"the largest size a head can carry", Head(3, 0xFFFFFFFFu)},
        {"a payload cut short by the peer's end", truncated},
        {"half a head", {1, 0, 0}},
        {"nothing at all", {}},
    };
    for (const Case& c : cases) {
        SocketPair s;
        if (!c.bytes.empty()) SendRaw(s.fd[0], c.bytes);
        s.CloseWriter();
        EXPECT_FALSE(ReceiveFrame(s.fd[1])) << c.what;
    }
}

TEST(DisplayFrames, AReaderNeverReadsPastTheEndAndStaysFailed) {
    const std::vector<unsigned char> bytes{1, 0, 0, 0, 2, 0};
    Reader r(bytes);
    std::uint32_t v = 0;
    ASSERT_TRUE(r.U32(&v));
    EXPECT_EQ(v, 1u);
    EXPECT_FALSE(r.U32(&v));  // two bytes left
    EXPECT_FALSE(r.ok());
    std::uint8_t small[1] = {};
    EXPECT_FALSE(r.Bytes(small, 1));  // failed once, failed for good
    // A size that would wrap the position around is refused too.
    Reader huge(bytes);
    EXPECT_FALSE(huge.Bytes(small, static_cast<std::size_t>(-1)));
}

// A program of its own made by hand: the handheld's side sees a peer on its
// socket.
class DisplayServer : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(platform::StartDisplayServer(&error)) << error;
    }
    void TearDown() override {
        if (fd >= 0) ::close(fd);
        platform::StopDisplayServer();
    }
    void Connect() {
        const int folder = OpenRunFolder(device.device().RunDir());
        ASSERT_GE(folder, 0);
        const sockaddr_un address = SocketAddress(folder);
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(folder);
        Writer hello;
        hello.U32(4242);
        ASSERT_TRUE(SendFrame(fd, static_cast<std::uint32_t>(ClientToHandheld::Hello), hello.bytes()));
        Poll();
        ASSERT_EQ(platform::DisplayClientCount(), 1);
        auto welcome = ReceiveFrame(fd);
        ASSERT_TRUE(welcome);
        EXPECT_EQ(welcome->kind, static_cast<std::uint32_t>(HandheldToClient::Welcome));
    }
    // One visible top-level window 0x5001 at (10, 20)-(30, 40), its surface sent.
    void ShowOneWindow(bool cutShort = false) {
        Writer w;
        w.U32(0x5001).U32(0x5001).U32(1).U32(0x5001);
        w.U32(1).U32(0x5001).I32(10).I32(20).I32(30).I32(40).U32(kTopVisible);
        if (!cutShort) w.U32(2).Bytes(u"Hi", 4);
        ASSERT_TRUE(SendFrame(fd, static_cast<std::uint32_t>(ClientToHandheld::Windows), w.bytes()));
        Writer s;
        s.U32(0x5001).U32(20).U32(20);
        std::vector<unsigned char> pixels(20 * 20 * 4, 0x7F);
        s.Bytes(pixels.data(), pixels.size());
        ASSERT_TRUE(SendFrame(fd, static_cast<std::uint32_t>(ClientToHandheld::Surface), s.bytes()));
        Poll();
    }
    void Poll() {
        for (int i = 0; i < 5; ++i) platform::PollDisplayClients(20);
    }
    static std::size_t Layers() {
        const auto layers = platform::ClientScreenLayers();
        return layers.belowLocal.size() + layers.aboveLocal.size() + layers.topmost.size();
    }
    std::string Journal() const {
        std::ifstream in(device.device().JournalPath());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    testing_support::TempDevice device{"240x320"};
    int fd = -1;
};

TEST_F(DisplayServer, AProgramThatDiesLeavesTheScreenWithItsWindows) {
    Connect();
    ShowOneWindow();
    ASSERT_EQ(Layers(), 1u);
    EXPECT_EQ(platform::ForegroundClientTitle().value_or(u""), u"Hi");
    EXPECT_TRUE(IsWindow(HandleFromValue<HWND>(0x5001)));
    ::close(fd);
    fd = -1;
    Poll();
    EXPECT_EQ(platform::DisplayClientCount(), 0);
    EXPECT_EQ(Layers(), 0u);
    EXPECT_FALSE(platform::ForegroundClientTitle());
    EXPECT_NE(Journal().find("\"display-client-gone\",\"pid\":4242"), std::string::npos);
}

TEST_F(DisplayServer, AShortWindowListChangesNothingAndAnOversizedFrameEndsTheProgram) {
    Connect();
    ShowOneWindow(/*cutShort=*/true);
    // The list lacks its title: refused whole, so the surface has no window.
    EXPECT_EQ(Layers(), 0u);
    EXPECT_EQ(platform::DisplayClientCount(), 1);
    SendRaw(fd, Head(static_cast<std::uint32_t>(ClientToHandheld::Windows), kMaxPayload + 1));
    Poll();
    EXPECT_EQ(platform::DisplayClientCount(), 0);
    EXPECT_NE(Journal().find("display-client-gone"), std::string::npos);
}

// The handheld's own windows start with what lies below them on the one
// screen, the programs' windows included: a topmost one (the key preview)
// over a program's window, a normal one of the handheld under it.
TEST_F(DisplayServer, AWindowOfTheHandheldStartsWithTheProgramsWindowsBelowIt) {
    Connect();
    ShowOneWindow();
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Unpainted";
    ASSERT_NE(RegisterClassW(&wc), 0);
    struct Case {
        DWORD exStyle;
        std::uint32_t shows;
    } cases[] = {{WS_EX_TOPMOST | WS_EX_NOACTIVATE, 0x7F7F7F7Fu}, {0, platform::kDesktopColour}};
    for (const auto& c : cases) {
        HWND w = CreateWindowExW(c.exStyle, u"Unpainted", u"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 50, nullptr, nullptr,
                                 nullptr, nullptr);
        platform::RunMessagesUntilIdle();
        const platform::Surface own = platform::CaptureWindow(w);
        EXPECT_EQ(own.Row(25)[15], c.shows) << c.exStyle;  // the program's window at (10, 20)-(30, 40)
        EXPECT_EQ(own.Row(5)[5], platform::kDesktopColour) << c.exStyle;
        DestroyWindow(w);
    }
    UnregisterClassW(u"Unpainted", nullptr);
}

std::vector<std::pair<UINT, LPARAM>>* received = nullptr;
LRESULT CALLBACK Recorder(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (received && (message == WM_SETTEXT || message == WM_CHAR || message >= WM_USER))
        received->emplace_back(message, lParam);
    return DefWindowProcW(w, message, wParam, lParam);
}

// A post from another process carries numbers: a pointer would name memory of
// the handheld that the program chose (the notes' WM_SETTEXT, the keyboard's
// callback). Only posts of plain values cross; the rest are journaled.
TEST_F(DisplayServer, OnlyPostsOfPlainValuesCrossAndTheRefusedAreJournaled) {
    Connect();
    WNDCLASSW wc{};
    wc.lpfnWndProc = Recorder;
    wc.lpszClassName = u"PostRecorder";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND w = CreateWindowExW(0, u"PostRecorder", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    platform::display::AllowCrossingMessage(WM_USER + 100, [](std::uint64_t wParam, std::uint64_t lParam) {
        return wParam == 4 && lParam == 0;
    });
    std::vector<std::pair<UINT, LPARAM>> got;
    received = &got;
    struct Case {
        std::uint32_t message;
        std::uint64_t wParam, lParam;
        bool crosses;
    };
    const Case cases[] = {
        {WM_SETTEXT, 0, 0x414141414140ull, false}, {WM_USER + 100, 0, 0x414141414140ull, false},
        {WM_USER + 100, 4, 0, true},               {WM_USER + 100, 4, 8, false},
        {WM_USER + 7, 0, 0, false},                {WM_CHAR, 'a', 1, true},
        {WM_SETTINGCHANGE, 0, 0x1000, false},
    };
    for (const Case& c : cases) {
        Writer post;
        post.U32(HandleValue(w)).U32(c.message).U64(c.wParam).U64(c.lParam);
        ASSERT_TRUE(SendFrame(fd, static_cast<std::uint32_t>(ClientToHandheld::Post), post.bytes()));
    }
    Poll();
    platform::RunMessagesUntilIdle();
    received = nullptr;
    EXPECT_EQ(got, (std::vector<std::pair<UINT, LPARAM>>{{WM_USER + 100, 0}, {WM_CHAR, 1}}));
    const std::string journal = Journal();
    for (const Case& c : cases)
        EXPECT_EQ(journal.find("\"display-post-refused\",\"pid\":4242,\"message\":" + std::to_string(c.message) +
                               ",\"wParam\":" + std::to_string(c.wParam) +
                               ",\"lParam\":" + std::to_string(c.lParam) + "}") != std::string::npos,
                  !c.crosses)
            << c.message << " " << c.wParam;
    platform::display::ForgetCrossingMessages();
    DestroyWindow(w);
    UnregisterClassW(u"PostRecorder", nullptr);
}

// A peer that says nothing, or begins a frame and never ends it, holds no
// one up: the next program is welcomed at once, and the slow ones are
// dropped once the device's clock has passed their time.
TEST_F(DisplayServer, SilentAndSlowPeersStallNoOneAndAreDropped) {
    auto connectRaw = [this]() {
        const int folder = OpenRunFolder(device.device().RunDir());
        const sockaddr_un address = SocketAddress(folder);
        const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(::connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(folder);
        return peer;
    };
    std::vector<int> silent;
    for (int i = 0; i < 3; ++i) silent.push_back(connectRaw());
    Connect();  // welcomed with the silent three waiting
    // A head that declares 100 bytes, then 10 of them.
    std::vector<unsigned char> part = Head(static_cast<std::uint32_t>(ClientToHandheld::Idle), 100);
    part.insert(part.end(), 10, 0);
    SendRaw(fd, part);
    Poll();
    const int next = connectRaw();
    Writer hello;
    hello.U32(5151);
    ASSERT_TRUE(SendFrame(next, static_cast<std::uint32_t>(ClientToHandheld::Hello), hello.bytes()));
    Poll();
    EXPECT_EQ(platform::DisplayClientCount(), 2);
    auto welcome = ReceiveFrame(next);
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->kind, static_cast<std::uint32_t>(HandheldToClient::Welcome));
    // A tick answered by the new one only: settling still ends.
    platform::AdvanceClock(3000);
    Poll();
    EXPECT_EQ(platform::DisplayClientCount(), 1);
    const std::string journal = Journal();
    EXPECT_NE(journal.find("\"display-client-dropped\",\"pid\":4242,\"why\":\"frame not finished in time\""),
              std::string::npos) << journal;
    int noHello = 0;
    for (std::size_t at = journal.find("no hello in time"); at != std::string::npos;
         at = journal.find("no hello in time", at + 1))
        ++noHello;
    EXPECT_EQ(noHello, 3);
    for (int peer : silent) ::close(peer);
    ::close(next);
}

// Runs the peer helper and polls the handheld until it has ended; its exit
// status.
int RunPeer(const std::string& runDir, const std::vector<std::string>& environment, bool asNobody) {
    std::string program = ZKBD_TEST_BIN_DIR "/display_peer";
    std::vector<std::string> args{program, runDir};
    if (asNobody) args.push_back("nobody");
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    for (int i = 0; i < 1000; ++i) {
        platform::PollDisplayClients(10);
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

// Only the device's owner can reach the socket, whatever the umask, and of
// the owner's processes only those the handheld started or that name this
// device are welcomed.
TEST(DisplaySocket, OnlyTheOwnersProgramsForThisDeviceMayConnect) {
    const mode_t oldMask = ::umask(0);
    testing_support::TempDevice device{"240x320"};
    std::string error;
    ASSERT_TRUE(platform::StartDisplayServer(&error)) << error;
    ::umask(oldMask);
    const auto runDir = device.device().RunDir();
    struct stat st {};
    ASSERT_EQ(::stat(runDir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((runDir / kSocketName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const std::string root = runDir.parent_path().string();
    EXPECT_EQ(RunPeer(runDir.string(), {"HANDHELD_DEVICE=" + root}, false), 0);
    EXPECT_EQ(RunPeer(runDir.string(), {"HANDHELD_DEVICE=/elsewhere"}, false), 3);
    EXPECT_EQ(RunPeer(runDir.string(), {}, false), 3);
    if (::geteuid() == 0) {
        EXPECT_EQ(RunPeer(runDir.string(), {"HANDHELD_DEVICE=" + root}, true), 2);
    }
    std::ifstream in(device.device().JournalPath());
    const std::string journal(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(journal.find("\"display-client-refused\""), std::string::npos);
    EXPECT_NE(journal.find("neither started by the handheld nor naming this device"), std::string::npos);
    platform::StopDisplayServer();
}

}  // namespace
