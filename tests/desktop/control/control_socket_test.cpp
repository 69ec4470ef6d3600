// One instance per user, the control socket and its requests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/desktop/control/control_fixture.h"

namespace desktop::test {
namespace {

// Runs control servers in temporary folders and checks what clients, rival instances and
// ill-behaved peers get from them. This starts a server on a test's Keyboard; a Loop then handles
// it on another thread, or the test calls HandleControlServer itself. Requests go through
// SendControlRequest, or as raw bytes through Connect and ReadAll, and their effect shows in the
// Keyboard's flag and change count. Declaration order matters: the folder and the keyboard come
// before the server, and the Loop after it, so that its thread is joined before the server goes.
ControlServerHandle Start(Keyboard& keyboard, const TempFolder& temp) {
    ControlServerHandle server;
    std::string error;
    EXPECT_EQ(StartControlServer(keyboard.Hooks(), &server, &error, temp.Runtime()), ControlStart::Started) << error;
    return server;
}

// Looks at the path itself, not at what a link points to. The mask drops the file type, so a
// socket's 0140600 becomes 0600.
mode_t ModeOf(const std::filesystem::path& path) {
    // Zeroed, so a path that is not there gives mode 0, which none of the tests expects.
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// A raw connection to the instance, as any program of the user could make.
int Connect(const TempFolder& temp) {
    // The caller owns the descriptor returned and closes it; -1 means that nobody accepted.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/control", temp.Runtime().c_str());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the instance says before it closes (empty when it closes unasked),
// waiting at most ten seconds; "(still open)" when it has not closed by then.
std::string ReadAll(int fd) {
    timeval wait{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string text;
    char chunk[256];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        // A receive that ran into the timeout fails with one of these codes; that tells a silent
        // open connection from a closed one.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return text + "(still open)";
        // 0 is the end of the stream. Another error, such as a reset, also ends the reading and
        // keeps the text received so far.
        if (n <= 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return text;
}

TEST(ControlSocket, RequestsReachTheRunningInstanceAndAnswerTheStateAfter) {
    TempFolder temp;
    Keyboard keyboard;
    auto server = Start(keyboard, temp);
    Loop loop(server.get(), nullptr);
    struct Row {
        ControlRequest request;
        bool before;
        bool after;
    };
    // Each request is tried from both states. Four rows change something: hiding when shown,
    // showing when hidden and the two toggles. That is the count of changes expected at the end.
    const Row rows[] = {
        {ControlRequest::Hide, true, false},   {ControlRequest::Hide, false, false},
        {ControlRequest::Show, false, true},   {ControlRequest::Show, true, true},
        {ControlRequest::Toggle, true, false}, {ControlRequest::Toggle, false, true},
        {ControlRequest::Status, false, false}, {ControlRequest::Status, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(ControlRequestWord(row.request));
        // Writes the flag directly, past the hook, so this preparation does not add to the change
        // count.
        keyboard.visible = row.before;
        // Starts as the opposite of the expected answer, so a call that leaves it untouched fails
        // the check.
        bool visible = !row.after;
        std::string error;
        ASSERT_EQ(SendControlRequest(row.request, &visible, &error, temp.Runtime()), ControlReply::Done) << error;
        EXPECT_EQ(visible, row.after);
        EXPECT_EQ(keyboard.visible, row.after);
    }
    // Only requests that change something call SetVisible.
    EXPECT_EQ(keyboard.changes, 4);
}

TEST(ControlSocket, CommandLineOptionsNameTheRequests) {
    EXPECT_EQ(ControlRequestFromOption("--show"), ControlRequest::Show);
    EXPECT_EQ(ControlRequestFromOption("--hide"), ControlRequest::Hide);
    EXPECT_EQ(ControlRequestFromOption("--toggle"), ControlRequest::Toggle);
    // The option must match as a whole: an added value or missing dashes name no request.
    EXPECT_EQ(ControlRequestFromOption("--show=1"), std::nullopt);
    EXPECT_EQ(ControlRequestFromOption("show"), std::nullopt);
    EXPECT_EQ(ControlRequestFromOption("--options"), std::nullopt);
}

TEST(ControlSocket, ASecondInstanceIsRefusedWithTheFirstOnesPid) {
    TempFolder temp;
    Keyboard keyboard;
    auto first = Start(keyboard, temp);
    ControlServerHandle second;
    std::string error;
    // No loop handles the first server yet, so the refusal must come without an answer from it.
    // Both starts are in this process, so a lock held per process, as fcntl's F_SETLK locks are,
    // would not refuse the second.
    EXPECT_EQ(StartControlServer(keyboard.Hooks(), &second, &error, temp.Runtime()), ControlStart::AnotherRuns);
    EXPECT_FALSE(second);
    EXPECT_NE(error.find("already runs"), std::string::npos) << error;
    // The first instance is this very process, hence its own pid.
    EXPECT_NE(error.find(std::to_string(::getpid())), std::string::npos) << error;
    // The refused start left the first one's socket alone.
    Loop loop(first.get(), nullptr);
    bool visible = true;
    EXPECT_EQ(SendControlRequest(ControlRequest::Hide, &visible, &error, temp.Runtime()), ControlReply::Done) << error;
    EXPECT_FALSE(keyboard.visible);
}

TEST(ControlSocket, NoInstanceIsSaidClearly) {
    TempFolder temp;
    std::string error;
    bool visible = false;
    // No folder at all, then the folder of an instance that ended properly.
    EXPECT_EQ(SendControlRequest(ControlRequest::Show, &visible, &error, temp.Runtime()), ControlReply::NoInstance);
    EXPECT_NE(error.find("no zkbd-desktop runs"), std::string::npos) << error;
    {
        // The block ends the server in the proper way, which must take the socket file with it.
        Keyboard keyboard;
        auto server = Start(keyboard, temp);
    }
    EXPECT_FALSE(std::filesystem::exists(temp.Runtime() + "/control"));
    EXPECT_EQ(SendControlRequest(ControlRequest::Show, &visible, &error, temp.Runtime()), ControlReply::NoInstance);

    // Temporary files stand in for the standard streams, so that the output can be read back.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(RunControlRequest(ControlRequest::Toggle, out, err, temp.Runtime()), 1);
    std::rewind(err);
    char line[512] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, err));
    EXPECT_NE(std::string(line).find("no zkbd-desktop runs for this user"), std::string::npos) << line;
    // A position still at 0 shows that nothing went to the output stream; the message belongs to
    // the error stream alone.
    EXPECT_EQ(std::ftell(out), 0);
    std::fclose(out);
    std::fclose(err);
}

TEST(ControlSocket, AnInstanceKilledHardBlocksNoNewStart) {
    TempFolder temp;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // A separate process, since the instance has to die by SIGKILL with no destructor run. Forked
    // before this test starts a thread.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Keyboard keyboard;
        ControlServerHandle server;
        std::string error;
        // _exit leaves the child without returning into the test runner, whose tests would
        // otherwise go on in two processes.
        if (StartControlServer(keyboard.Hooks(), &server, &error, temp.Runtime()) != ControlStart::Started) _exit(3);
        // Tells the parent that the server is up; without it the parent could start its own server
        // first.
        [[maybe_unused]] const ssize_t n = ::write(ready[1], "r", 1);
        for (;;) {
            // Waits without a time limit; the child serves until the parent kills it.
            pollfd p{ControlServerFd(*server), POLLIN, 0};
            ::poll(&p, 1, -1);
            HandleControlServer(*server);
        }
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);

    Keyboard keyboard;
    ControlServerHandle refused;
    std::string error;
    EXPECT_EQ(StartControlServer(keyboard.Hooks(), &refused, &error, temp.Runtime()), ControlStart::AnotherRuns);
    EXPECT_NE(error.find(std::to_string(child)), std::string::npos) << error;
    bool visible = true;
    EXPECT_EQ(SendControlRequest(ControlRequest::Hide, &visible, &error, temp.Runtime()), ControlReply::Done) << error;
    // Checks the answer, not the flag: the child has its own Keyboard, and the one here is
    // untouched by its server.
    EXPECT_FALSE(visible);

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The dead instance's socket is still there, and nobody answers on it.
    EXPECT_TRUE(std::filesystem::exists(temp.Runtime() + "/control"));
    // The child has been waited for, so it is certainly gone. A socket file without a listener
    // must count as no instance, not as a failure.
    EXPECT_EQ(SendControlRequest(ControlRequest::Show, &visible, &error, temp.Runtime()), ControlReply::NoInstance);

    // Uses the same folder with the dead instance's files still in it, which the new start has to
    // take over.
    auto server = Start(keyboard, temp);
    ASSERT_TRUE(server);
    Loop loop(server.get(), nullptr);
    EXPECT_EQ(SendControlRequest(ControlRequest::Hide, &visible, &error, temp.Runtime()), ControlReply::Done) << error;
    // Now the server uses this process's Keyboard, so the request shows in the flag as well.
    EXPECT_FALSE(keyboard.visible);
}

TEST(ControlSocket, OnlyTheUserCanReachTheFolderAndTheSocket) {
    TempFolder temp;
    // A folder of ours left open to others (a umask of 002) is closed first.
    ASSERT_EQ(::mkdir(temp.Runtime().c_str(), 0777), 0);
    // mkdir's mode is cut by the umask, 0777 becoming 0755 under 022, so chmod sets the open mode
    // for certain.
    ASSERT_EQ(::chmod(temp.Runtime().c_str(), 0777), 0);
    Keyboard keyboard;
    auto server = Start(keyboard, temp);
    // The start tightens a folder that already exists; it does not refuse it.
    EXPECT_EQ(ModeOf(temp.Runtime()), 0700u);
    EXPECT_EQ(ModeOf(temp.Runtime() + "/control"), 0600u);
    EXPECT_EQ(ModeOf(temp.Runtime() + "/lock"), 0600u);
}

TEST(ControlSocket, AFolderThatIsALinkOrAnotherUsersIsRefused) {
    TempFolder temp;
    const auto elsewhere = temp.path / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    // The link leads to a folder of the same user, so the link itself is the reason for the
    // refusal.
    std::filesystem::create_directory_symlink(elsewhere, temp.Runtime());
    Keyboard keyboard;
    ControlServerHandle server;
    std::string error;
    EXPECT_EQ(StartControlServer(keyboard.Hooks(), &server, &error, temp.Runtime()), ControlStart::Failed);
    EXPECT_NE(error.find("a link"), std::string::npos) << error;
    // Nothing may have been created through the link.
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "control"));

    // Skips just the rest; the checks on the link have run by now.
    if (::geteuid() != 0) GTEST_SKIP() << "another user's folder needs root to make";
    const std::string theirs = (temp.path / "theirs").string();
    ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_EQ(StartControlServer(keyboard.Hooks(), &server, &error, theirs), ControlStart::Failed);
    EXPECT_NE(error.find("another user"), std::string::npos) << error;
    bool visible = false;
    // The sending side checks the folder's owner too, and reports Failed where a folder that does
    // not exist gives NoInstance.
    EXPECT_EQ(SendControlRequest(ControlRequest::Show, &visible, &error, theirs), ControlReply::Failed);
    EXPECT_NE(error.find("another user"), std::string::npos) << error;
}

TEST(ControlSocket, TheRuntimeFolderIsUsedOnlyWhenItIsTheUsersAlone) {
    TempFolder temp;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied, because the setenv calls below may invalidate the pointer from getenv.
    const std::string before = saved ? saved : "";
    const std::string fallback = "/tmp/zkbd-desktop-" + std::to_string(::geteuid());
    const auto run = temp.path / "run";
    std::filesystem::create_directory(run);
    ::chmod(run.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    EXPECT_EQ(RuntimeFolderPath(), (run / "zkbd-desktop").string());
    ::chmod(run.c_str(), 0770);
    // Access for the group is enough to reject the folder; a relative path and an unset variable
    // lead to the same fallback.
    EXPECT_EQ(RuntimeFolderPath(), fallback);
    ::setenv("XDG_RUNTIME_DIR", "relative/run", 1);
    EXPECT_EQ(RuntimeFolderPath(), fallback);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(RuntimeFolderPath(), fallback);
    // If the variable was not set before, the unsetenv above has already restored that.
    if (saved) ::setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
}

TEST(ControlSocketHostilePeers, WrongAndOverlongRequestsAreAnsweredWithAnErrorAndChangeNothing) {
    TempFolder temp;
    Keyboard keyboard;
    auto server = Start(keyboard, temp);
    Loop loop(server.get(), nullptr);
    struct Row {
        std::string bytes;
        std::string answerStart;
    };
    // The row with a zero byte gives its length, 6, since a plain literal would end at that byte.
    // Control bytes come back as question marks, so the answer cannot carry an escape sequence to
    // a terminal. The last two rows have no newline: the error must come on length alone.
    const Row rows[] = {
        {"hello\n", "error: unknown request \"hello\""},
        {"\n", "error: unknown request"},
        {"Show\n", "error: unknown request"},
        {"show \n", "error: unknown request"},
        {std::string("hi\0de\n", 6), "error: unknown request \"hi?de\""},
        {"\x1b[2J\n", "error: unknown request \"?[2J\""},
        {std::string(40, 'x'), "error: request too long"},
        {std::string(100000, 'h'), "error: request too long"},
    };
    for (const Row& row : rows) {
        // A fresh connection for each row. The server may close while a long request is still
        // being sent; MSG_NOSIGNAL turns that into an error where SIGPIPE would end the test
        // program.
        const int fd = Connect(temp);
        ASSERT_GE(fd, 0);
        ::send(fd, row.bytes.data(), row.bytes.size(), MSG_NOSIGNAL);
        const std::string answer = ReadAll(fd);
        ::close(fd);
        // Found at position 0 means that the answer starts with the expected text.
        EXPECT_EQ(answer.rfind(row.answerStart, 0), 0u) << answer;
        EXPECT_EQ(answer.back(), '\n');
    }
    EXPECT_TRUE(keyboard.visible);
    EXPECT_EQ(keyboard.changes, 0);
    bool visible = true;
    std::string error;
    // After all the bad requests the server still serves a proper one. This comes last because it
    // does change the keyboard.
    EXPECT_EQ(SendControlRequest(ControlRequest::Hide, &visible, &error, temp.Runtime()), ControlReply::Done) << error;
}

TEST(ControlSocketHostilePeers, SilentAndSlowPeersNeitherStallTheLoopNorKeepOthersOut) {
    TempFolder temp;
    Keyboard keyboard;
    auto server = Start(keyboard, temp);
    // Handled on this thread: a handling that waited on a peer would hang here.
    std::vector<int> silent;
    // Three times as many peers as may wait, none of which sends a byte; the server has to drop
    // older or newer ones to stay within its limit.
    for (int i = 0; i < 3 * kMaxWaitingPeers; ++i) {
        silent.push_back(Connect(temp));
        ASSERT_GE(silent.back(), 0);
        HandleControlServer(*server);
    }
    // Sends the start of a request without its newline, so the server cannot yet tell what is
    // asked.
    const int slow = Connect(temp);
    ::send(slow, "sh", 2, MSG_NOSIGNAL);  // and never the rest
    HandleControlServer(*server);
    EXPECT_EQ(ControlServerCountsOf(*server).connected, kMaxWaitingPeers);
    // Were the limit 8, the 24 silent peers and the slow one would make 25, leaving 17 over; the
    // check asks for at least 16.
    EXPECT_GE(ControlServerCountsOf(*server).dropped, 2 * kMaxWaitingPeers);

    {
        Loop loop(server.get(), nullptr);
        bool visible = true;
        std::string error;
        // The request must get through although the waiting places are taken.
        EXPECT_EQ(SendControlRequest(ControlRequest::Hide, &visible, &error, temp.Runtime()), ControlReply::Done)
            << error;
        EXPECT_FALSE(keyboard.visible);
        // The slow one is closed once its time is up, unanswered.
        EXPECT_EQ(ReadAll(slow), "");
    }
    ::close(slow);
    for (int fd : silent) ::close(fd);
}

TEST(ControlSocketHostilePeers, APeerOfAnotherUserIsClosedUnheard) {
    if (::geteuid() != 0) GTEST_SKIP() << "a peer of another user needs root to make";
    TempFolder temp;
    Keyboard keyboard;
    // The modes are opened after the start, which would tighten them again. With them open the
    // other user's connection succeeds, and the server's own check of the peer is what gets
    // tested.
    auto server = Start(keyboard, temp);
    // As if the folder and the socket had been left open to everyone.
    ::chmod(temp.path.c_str(), 0755);
    ::chmod(temp.Runtime().c_str(), 0755);
    ::chmod((temp.Runtime() + "/control").c_str(), 0666);
    int status = 0;
    {
        // The block joins the loop's thread before the server's counts are read on this one.
        Loop loop(server.get(), nullptr);
        // The child of a process with threads allocates nothing.
        sockaddr_un address{};
        // Filled in before the fork, because temp.Runtime() builds strings and the loop's thread
        // might hold the allocator's lock at that moment.
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s/control", temp.Runtime().c_str());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first: once the user id is given up, the process may no longer change
            // its group.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(3);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) _exit(4);
            ::send(fd, "hide\n", 5, MSG_NOSIGNAL);
            timeval wait{10, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            char answer[64];
            // Closed unheard: the end of the stream, or a reset for the request it left unread.
            const ssize_t n = ::recv(fd, answer, sizeof answer, 0);
            // A timeout gives n = -1 with EAGAIN and so exit code 6; any bytes received give 5.
            _exit(n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : n > 0 ? 5 : 6);
        }
        ::waitpid(child, &status, 0);
    }
    // A child ended by a signal has no exit code to compare.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no other user, 4: could not connect, 5: was answered, 6: left waiting";
    EXPECT_TRUE(keyboard.visible);
    // Exactly the one connection is counted as refused, which shows that it reached the server and
    // was turned away there.
    EXPECT_EQ(ControlServerCountsOf(*server).refused, 1);
}

}  // namespace
}  // namespace desktop::test
