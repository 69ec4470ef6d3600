// The display socket's failure paths: frames refused when too short or too
// large, and a program that dies leaves the handheld's screen with its
// windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>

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

}  // namespace
