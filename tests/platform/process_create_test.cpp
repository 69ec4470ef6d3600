/*
 * Starts real child processes through CreateProcessW and ShellExecuteEx inside a temporary device,
 * then checks what the children received and what the caller got back. Each test begins with a new
 * device holding a copy of the echo program. That program writes its command line, descriptors and
 * show value to a file in Temp, which the test reads once the child has done its work. Starts are
 * also checked against the journal, where a successful one leaves a line and a failed one must
 * not. Handles from a start belong to the test and must be closed.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "platform/kernel/event.h"
#include "platform/device/journal.h"
#include "platform/shell/process.h"
#include "tests/platform/fs_test_support.h"
#include "tests/support/temp_device.h"

using namespace fs_test;

namespace {

class ProcessCreate : public testing::Test {
protected:
    // The fixture's device_ member is built before SetUp runs, so the device is there when the
    // folder is made. copy_file throws when the source is missing, which fails the test before its
    // body starts.
    void SetUp() override {
        auto folder = FsRoot() / "Program Files" / "Echo";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::filesystem::path(ZKBD_TEST_BIN_DIR) / "process_echo", folder / "ZEcho.exe");
    }

    // Starts the echo program and waits for its end; its exit code.
    DWORD Run(const char16_t* program, std::u16string commandLine, PROCESS_INFORMATION* info = nullptr) {
        // commandLine is taken by value because CreateProcessW wants a writable buffer, so the
        // caller's text cannot be altered.
        PROCESS_INFORMATION pi{};
        // A failed start comes back as a code no test expects from a program:
        // ERROR_FILE_NOT_FOUND, which is 2, gives 0xDEAD0002. The cause can then be read from the
        // failed comparison.
        if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi))
            return 0xDEAD0000u + GetLastError();
        // The wait has to come first, since until the process ends its exit code reads as
        // STILL_ACTIVE.
        EXPECT_EQ(WaitFor(pi.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
        // The copy's handles are closed just below, so callers may use only the ids in it.
        if (info) *info = pi;
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        return code;
    }

    // Read this only after the program has ended or its output has been polled for, as the child
    // writes the file on its own time.
    std::string Echoed() { return ReadHostFile(FsRoot() / "Temp" / "echo.txt"); }

    testing_support::TempDevice device_;
};

}  // namespace

TEST_F(ProcessCreate, ProgramGetsTheCommandLineAsOneStringAndTheDevice) {
    const char16_t* line = u"-p:1a2b  -h:3c4d \"two words\" \u00FCber";
    // The path is written in another case than the file on disk, so the lookup has to ignore case.
    EXPECT_EQ(Run(u"\\program files\\ECHO\\zecho.exe", line), 0u);
    auto echoed = Echoed();
    // The comparison stops before "fds=", since that list depends on who ran the tests. The
    // literal is split after \xBC because the hex escape would otherwise swallow the "be" of
    // "ber".
    EXPECT_EQ(echoed.substr(0, echoed.find("fds=")), "cmdline=-p:1a2b  -h:3c4d \"two words\" \xC3\xBC" "ber\ndevice=" +
                                                        device_.root().string() + "\ninstance=1\nprevious=0\nshow=5\n");
    EXPECT_EQ(Run(u"\\Program Files\\Echo\\ZEcho.exe", u""), 0u);
    EXPECT_NE(Echoed().find("cmdline=\n"), std::string::npos);
}

TEST_F(ProcessCreate, ProgramsInheritNoDescriptorOfOurs) {
    // Only descriptors this test program was itself given without
    // close-on-exec (from whoever ran it) may reach the child.
    std::set<std::string> inheritable;
    for (auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = std::atoi(entry.path().filename().c_str());
        // fcntl returns -1 for a number that is not an open descriptor, and such entries are left
        // out.
        int flags = fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC)) inheritable.insert(entry.path().filename().string());
    }
    // Opened after the set was filled, so this file's descriptor is not among the allowed ones and
    // would be noticed in the child.
    HANDLE open = CreateFileW(u"\\Temp\\held.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Run(u"\\Program Files\\Echo\\ZEcho.exe", u"x"), 0u);
    CloseHandle(open);
    auto echoed = Echoed();
    auto at = echoed.find("fds=");
    ASSERT_NE(at, std::string::npos);
    // Cuts out the text between "fds=" and the end of its line. For "fds=0,1,2" at position 20 the
    // newline is at 29, and 29 - 20 - 4 leaves the five characters "0,1,2".
    std::stringstream list(echoed.substr(at + 4, echoed.find('\n', at) - at - 4));
    for (std::string fd; std::getline(list, fd, ',');) EXPECT_TRUE(inheritable.count(fd)) << "descriptor " << fd;
}

TEST_F(ProcessCreate, ProgramsStartedWhileNamedEventsAreBusyInheritNothing) {
    // Another thread works a named event (its files in run/events are opened
    // and closed all the time) while programs are started: a descriptor it
    // holds at that moment must not reach the child.
    std::filesystem::copy_file(std::filesystem::path(ZKBD_TEST_BIN_DIR) / "process_device_fds",
                               FsRoot() / "Windows" / "DeviceFds.exe");
    // Shared between the two threads, hence atomic.
    std::atomic<bool> stop{false};
    std::thread busy([&] {
        while (!stop) {
            // The event is manual-reset, so the wait does not clear it and ResetEvent has work to
            // do. Closing it on each pass makes the next pass open it afresh.
            HANDLE event = CreateEventW(nullptr, TRUE, FALSE, u"ZkbdBusyEvent");
            SetEvent(event);
            WaitForSingleObject(event, 0);
            ResetEvent(event);
            CloseHandle(event);
        }
    });
    DWORD leaked = 0;
    // A leak depends on timing, so up to 60 starts are tried. The first nonzero result ends the
    // loop and is kept, whether it is the child's exit code or the 0xDEAD value of a failed start.
    for (int i = 0; i < 60 && leaked == 0; ++i) leaked = Run(u"DeviceFds", u"");
    // The flag must be set before join, or the loop never ends. Destroying a thread that was not
    // joined would end the whole test program, so nothing in between may leave the function early.
    stop = true;
    busy.join();
    EXPECT_EQ(leaked, 0u);
}

TEST_F(ProcessCreate, ExitCodeAndJournalLine) {
    PROCESS_INFORMATION pi{};
    EXPECT_EQ(Run(u"\\Program Files\\Echo\\ZEcho.exe", u"exit=7", &pi), 7u);
    EXPECT_NE(pi.dwProcessId, 0u);
    EXPECT_NE(pi.dwProcessId, GetCurrentProcessId());
    // The journal doubles each backslash and the C++ literal doubles it again, so four here are
    // one in the path. The closing brace ends the number: pid 12 cannot match a line with pid 123.
    std::string expected = "\"kind\":\"process\",\"path\":\"\\\\Program Files\\\\Echo\\\\ZEcho.exe\","
                           "\"cmdline\":\"exit=7\",\"pid\":" + std::to_string(pi.dwProcessId) + "}";
    int found = 0;
    // Adds one for each matching line, so a start journaled twice fails as well as one left out.
    for (const auto& line : platform::JournalLines()) found += line.find(expected) != std::string::npos;
    EXPECT_EQ(found, 1);
}

TEST_F(ProcessCreate, ProgramsAreFoundByBareNameOrFromTheCommandLine) {
    std::filesystem::copy_file(FsRoot() / "Program Files" / "Echo" / "ZEcho.exe", FsRoot() / "Windows" / "Helper.exe");
    // A bare name is looked for in \Windows, and ".exe" is added.
    EXPECT_EQ(Run(u"helper", u"exit=3"), 3u);
    // Without an application name the first word of the command line is the program.
    EXPECT_EQ(Run(nullptr, u"\"\\Program Files\\Echo\\ZEcho.exe\"  exit=4 x"), 4u);
    // The quoted program name and both spaces after it are gone; the child gets only what follows.
    EXPECT_NE(Echoed().find("cmdline=exit=4 x\n"), std::string::npos);
    // A bare name taken from the command line is also found in \Windows, here with its extension
    // already given.
    EXPECT_EQ(Run(nullptr, u"Helper.exe exit=5"), 5u);
}

TEST_F(ProcessCreate, MissingOrUnfitProgramsFailWithThePlatformsError) {
    WriteHostFile(FsRoot() / "Program Files" / "Echo" / "readme.txt", "not a program");
    struct Case {
        const char16_t* program;
        DWORD error;
    } cases[] = {
        {u"\\Program Files\\Echo\\Missing.exe", ERROR_FILE_NOT_FOUND},
        {u"\\Nowhere\\ZEcho.exe", ERROR_PATH_NOT_FOUND},
        {u"NoSuchProgram.exe", ERROR_FILE_NOT_FOUND},
        {u"\\Program Files\\Echo\\readme.txt", ERROR_BAD_EXE_FORMAT},
        {u"\\Program Files\\Echo", ERROR_ACCESS_DENIED},
        {u"\\Program Files\\..\\ZEcho.exe", ERROR_INVALID_NAME},
    };
    // A missing file and a missing folder give different errors. A text file is a bad program, a
    // folder is denied, and a path with ".." is refused as a name.
    for (const auto& c : cases) {
        PROCESS_INFORMATION pi{};
        std::u16string line = u"x";
        EXPECT_FALSE(CreateProcessW(c.program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
        EXPECT_EQ(GetLastError(), c.error) << platform::ToUtf8(c.program);
        // pi was zeroed, so a null handle shows that the failed call handed nothing out.
        EXPECT_EQ(pi.hProcess, nullptr);
    }
    for (const auto& line : platform::JournalLines()) EXPECT_EQ(line.find("\"kind\":\"process\""), std::string::npos);
}

TEST_F(ProcessCreate, AProgramNameThatIsAPipeFailsAtOnce) {
    // A pipe put into the file system from the host is no program; looking
    // at it must not wait for someone to write into it.
    auto pipe = FsRoot() / "Windows" / "Pipe.exe";
    // Opening a pipe for reading normally blocks until a writer opens it. That is why the call
    // below runs on a thread of its own.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0755), 0);
    std::atomic<bool> done{false};
    BOOL started = TRUE;
    DWORD error = 0;
    std::thread start([&] {
        PROCESS_INFORMATION pi{};
        std::u16string line = u"x";
        started = CreateProcessW(u"\\Windows\\Pipe.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 nullptr, &pi);
        // The last error belongs to the calling thread, so it has to be fetched here. The main
        // thread reads started and error only after join.
        error = GetLastError();
        done = true;
    });
    // Waits at most 1000 times 10 ms, about ten seconds.
    for (int i = 0; i < 1000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Taken before the pipe is released, because done would become true afterwards even if the
    // call had been stuck.
    bool finished = done;
    if (!finished) {
        // Let the blocked look end, so the thread can be joined.
        int writer = open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
        if (writer >= 0) close(writer);
    }
    start.join();
    EXPECT_TRUE(finished) << "CreateProcessW waited on the pipe";
    EXPECT_FALSE(started);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(ProcessCreate, RunningProcessesCanBeWaitedForAndTerminated) {
    PROCESS_INFORMATION pi{};
    // This argument keeps the program running, so the checks below meet a live process.
    std::u16string line = u"block";
    ASSERT_TRUE(CreateProcessW(u"\\Program Files\\Echo\\ZEcho.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, nullptr, &pi));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    auto before = GetTickCount();
    // A timeout of 0 only looks and adds nothing to the clock, so the whole difference of 5 comes
    // from the wait on the thread handle.
    EXPECT_EQ(WaitFor(pi.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitFor(pi.hThread, 5), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(GetTickCount() - before, 5u);  // the virtual clock moved by the timeout

    // The code given here becomes the exit code, and the thread handle is signalled along with the
    // process.
    ASSERT_TRUE(TerminateProcess(pi.hProcess, 42));
    EXPECT_EQ(WaitFor(pi.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitFor(pi.hThread, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 42u);
    // A process that has already ended cannot be terminated again.
    EXPECT_FALSE(TerminateProcess(pi.hProcess, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The ended child is gone, not a zombie.
    EXPECT_NE(kill(static_cast<pid_t>(pi.dwProcessId), 0), 0);
    // pi still holds the old values after this, but they no longer name an open handle, so the
    // next query must fail.
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_FALSE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ProcessCreate, ChildrenNobodyWaitsForAreReaped) {
    PROCESS_INFORMATION pi{};
    std::u16string line = u"exit=0";
    ASSERT_TRUE(CreateProcessW(u"\\Program Files\\Echo\\ZEcho.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, nullptr, &pi));
    // Closing the handles does not end the child; it only leaves the test with no way to wait for
    // it.
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    auto pid = static_cast<pid_t>(pi.dwProcessId);
    // Signal 0 sends nothing and only asks whether the pid exists, which is still true of a
    // zombie. The loop therefore ends only once the child has been reaped, or after about 30
    // seconds.
    for (int i = 0; i < 3000 && kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(kill(pid, 0), 0);
}

TEST_F(ProcessCreate, ShellExecuteExStartsProgramsWithTheirParameters) {
    SHELLEXECUTEINFO info{};
    info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
    // SEE_MASK_NOCLOSEPROCESS asks for the process handle in hProcess, which the caller then has
    // to close.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpFile = u"\\Program Files\\Echo\\ZEcho.exe";
    info.lpParameters = u"-intro exit=9";
    info.nShow = SW_SHOW;
    ASSERT_TRUE(ShellExecuteEx(&info));
    // Values up to 32 in hInstApp are error codes; a larger one means success.
    EXPECT_GT(HandleValue(info.hInstApp), 32u);
    ASSERT_NE(info.hProcess, nullptr);
    EXPECT_EQ(WaitFor(info.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 9u);
    CloseHandle(info.hProcess);
    EXPECT_NE(Echoed().find("cmdline=-intro exit=9\n"), std::string::npos);
    bool journaled = false;
    for (const auto& line : platform::JournalLines())
        journaled |= line.find("\"path\":\"\\\\Program Files\\\\Echo\\\\ZEcho.exe\",\"cmdline\":\"-intro exit=9\"") !=
                     std::string::npos;
    EXPECT_TRUE(journaled);

    // Without SEE_MASK_NOCLOSEPROCESS no handle is handed out; sizeof is accepted too.
    SHELLEXECUTEINFOW plain{};
    plain.cbSize = sizeof plain;
    plain.lpFile = u"\\Program Files\\Echo\\ZEcho.exe";
    // No handle comes back, so the end of this run can only be seen in its output. The run before
    // wrote "-intro exit=9", so an empty command line in the file belongs to this one.
    EXPECT_TRUE(ShellExecuteExW(&plain));
    EXPECT_EQ(plain.hProcess, nullptr);
    // Let it finish its work before the device goes away.
    for (int i = 0; i < 3000 && Echoed().find("cmdline=\n") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // nShow was left at zero here, yet the program reports 5, as it does when started by
    // CreateProcessW.
    EXPECT_NE(Echoed().find("show=5\n"), std::string::npos);
}

TEST_F(ProcessCreate, ShellExecuteExFailuresSetHInstApp) {
    WriteHostFile(FsRoot() / "Temp" / "page.htm", "<html>");
    struct Case {
        const char16_t* file;
        const char16_t* verb;
        int instApp;
        DWORD error;
    } cases[] = {
        {u"\\Windows\\ZKbdOpt.exe", nullptr, SE_ERR_FNF, ERROR_FILE_NOT_FOUND},
        {u"\\Nowhere\\ZKbdOpt.exe", nullptr, SE_ERR_PNF, ERROR_PATH_NOT_FOUND},
        {u"\\Temp\\page.htm", nullptr, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
        {u"\\Program Files\\Echo\\ZEcho.exe", u"print", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION},
    };
    // The "print" case names a program that exists, so it is the verb that has no association.
    for (const auto& c : cases) {
        SHELLEXECUTEINFO info{};
        info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
        info.lpFile = c.file;
        info.lpVerb = c.verb;
        // A value above 32 would read as success, so this one proves that a failed call overwrites
        // the field with its own code.
        info.hInstApp = HandleFromValue<HINSTANCE>(0x1234);
        EXPECT_FALSE(ShellExecuteEx(&info)) << platform::ToUtf8(c.file);
        EXPECT_EQ(GetLastError(), c.error) << platform::ToUtf8(c.file);
        EXPECT_EQ(HandleValue(info.hInstApp), static_cast<DWORD>(c.instApp)) << platform::ToUtf8(c.file);
    }
    SHELLEXECUTEINFO wrongSize{};
    // The file is a valid program, so only the size can be the reason for the refusal.
    wrongSize.cbSize = 12;
    wrongSize.lpFile = u"\\Program Files\\Echo\\ZEcho.exe";
    EXPECT_FALSE(ShellExecuteEx(&wrongSize));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
