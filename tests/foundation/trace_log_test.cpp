#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/trace_log.h"
#include "tests/support/temp_device.h"

extern char** environ;

namespace {

// A program outside the device's file system runs as \Windows\<its file
// name>; the test program's name has no dot, so ".log" is appended.
std::filesystem::path TraceFile(const testing_support::TempDevice& device) {
    return device.device().FsRoot() / "Windows" / "foundation_tests.log";
}

// A file that cannot be opened gives an empty string, so a missing trace shows up as a failed
// comparison.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a copy of the trace_writer helper placed at a path of the device.
int RunWriterAt(const testing_support::TempDevice& device, const std::string& devicePath,
                std::vector<std::string> lines) {
    // The trace file is named after the running program, so the helper has to be copied to the
    // path under test and started from there.
    std::filesystem::path copy = device.device().FsRoot() / devicePath;
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(ZKBD_TEST_BIN_DIR "/trace_writer", copy);
    std::string program = copy.string();
    // argv holds pointers into program and lines, so neither may change or go away before the
    // spawn. The list must end with a null pointer.
    std::vector<char*> argv{program.data()};
    for (auto& line : lines) argv.push_back(line.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // Waiting for the child to end makes sure its trace is complete before the caller reads it. A
    // child ended by a signal gives -1, like one that could not be started.
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Stamp() { return std::to_string(static_cast<int>(GetTickCount())) + ":"; }

}  // namespace

TEST(TraceMessage, WritesEachLineBesideTheModule) {
    testing_support::TempDevice device;
    auto trace = TraceFile(device);
    ASSERT_FALSE(std::filesystem::exists(trace));
    Sleep(1500);
    // The message brings its own line break and the log adds another, hence the empty line.
    std::string expected = Stamp() + "GetInfo\n\n";
    TraceMessage(u"GetInfo\n");
    // The first line creates the file, and it is complete once the call returns.
    EXPECT_EQ(ReadAll(trace), expected);

    Sleep(40);
    expected += Stamp() + "SetMode 2 Calc -1 ff 100%\n";
    TraceMessage(u"SetMode %d %s %d %x 100%%", 2, u"Calc", -1, 255u);
    expected += Stamp() + "\n";
    // Empty and null messages are not skipped: each leaves a line with just the stamp.
    TraceMessage(u"");
    expected += Stamp() + "\n";
    TraceMessage(nullptr);
    // Text goes out in the device's 8-bit code page.
    expected += Stamp() + "Skin \xC9t\xE9 ?\n";
    // The accented letters have a place in the code page and become one byte each, while the
    // Chinese character has none and becomes a question mark.
    TraceMessage(u"Skin %s", u"\u00c9t\u00e9 \u4e2d");
    EXPECT_EQ(ReadAll(trace), expected);
}

TEST(TraceMessage, MismatchedArgumentsAndLongMessagesCannotHurt) {
    testing_support::TempDevice device;
    // The formatter marks what does not fit its placeholder instead of
    // reading past the arguments.
    TraceMessage(u"%s %d %s", 5, u"text");
    // Arguments are matched by position: 5 meets %s, the text meets %d, and nothing is left for
    // the third placeholder.
    EXPECT_EQ(ReadAll(TraceFile(device)), Stamp() + "<bad %s> <bad %d> <missing %s>\n");

    std::filesystem::remove(TraceFile(device));
    std::u16string longText(3000, u'x');
    TraceMessage(u"%s", longText);
    // The text is cut to 2047 characters, but the line still gets its line break.
    EXPECT_EQ(ReadAll(TraceFile(device)), Stamp() + std::string(2047, 'x') + "\n");
}

TEST(TraceMessage, KeepsTheCallersLastError) {
    testing_support::TempDevice device;
    // Creating and writing the file can set the thread's error code, so the caller's value has to
    // survive both a trace that works and one that fails.
    SetLastError(ERROR_FILE_NOT_FOUND);
    TraceMessage(u"Select %d\n", 1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A folder where the trace file should be: the line is dropped quietly.
    std::filesystem::remove(TraceFile(device));
    std::filesystem::create_directory(TraceFile(device));
    SetLastError(ERROR_MORE_DATA);
    TraceMessage(u"Deselect\n");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MORE_DATA));
    // Zero has to survive as well, so that a failed trace does not look like an error of the
    // caller.
    SetLastError(0);
    TraceMessage(u"Deselect\n");
    EXPECT_EQ(GetLastError(), 0u);
}

TEST(TraceLog, AnOpenLogTakesManyLinesAndAnUnusablePathDropsThem) {
    testing_support::TempDevice device;
    {
        TraceLog log(u"\\Windows\\Other.log");
        log.Open();
        ASSERT_NE(log.file, nullptr);
        // Without arguments the text is not treated as a format, so a percent sign in it stays.
        log.Write(u"a %d");  // written as it is
        log.Write(u"b %d", 7);
        log.Close();
        EXPECT_EQ(log.file, nullptr);
    }
    EXPECT_EQ(ReadAll(device.device().FsRoot() / "Windows" / "Other.log"), Stamp() + "a %d\n" + Stamp() + "b 7\n");
    TraceLog nowhere(u"\\No Such Folder\\x.log");
    // Write is called without Open here; the path cannot be opened, and the log is left with no
    // file.
    nowhere.Write(u"lost");
    EXPECT_EQ(nowhere.file, nullptr);
    TraceLog empty(nullptr);
    empty.Open();
    EXPECT_EQ(empty.file, nullptr);
}

TEST(TraceLog, AFullTraceBecomesTheOneOlderFileAndANewOneBegins) {
    testing_support::TempDevice device;
    const auto folder = device.device().FsRoot() / "Windows";
    const auto current = folder / "Busy.log";
    const auto older = folder / "Busy.log.old";
    const std::string earlier(TraceLog::kLargestFile - 10, 'e');
    std::ofstream(current, std::ios::binary) << earlier;
    std::ofstream(older, std::ios::binary) << "oldest";
    TraceLog log(u"\\Windows\\Busy.log");
    log.Write(u"next line");
    // The line did not fit: the full trace replaced the older one.
    EXPECT_EQ(ReadAll(older), earlier);
    EXPECT_EQ(ReadAll(current), Stamp() + "next line\n");
    // Line by line, an open log included, neither file passes the limit.
    log.Open();
    for (int i = 0; i < 20000; ++i) log.Write(u"line %d of a long run of taps", i);
    log.Close();
    for (int i = 0; i < 100; ++i) log.Write(u"one more");
    EXPECT_LE(std::filesystem::file_size(current), TraceLog::kLargestFile);
    EXPECT_LE(std::filesystem::file_size(older), TraceLog::kLargestFile);
    EXPECT_GT(std::filesystem::file_size(older), TraceLog::kLargestFile - 64);
    EXPECT_NE(ReadAll(current).find("one more\n"), std::string::npos);
    EXPECT_NE(ReadAll(older).find("of a long run of taps\n"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        if (item.path().filename().string().rfind("Busy", 0) == 0) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Busy.log", "Busy.log.old"}));
}

TEST(TraceMessage, TraceFileTakesTheModulesNameWithLogForItsExtension) {
    struct Case {
        const char* module;
        const char* trace;
    };
    // Only a dot in the file name starts an extension, and only the last one. In the third case
    // the sole dot belongs to the folder, so .log is appended instead of cutting the path at
    // Zantro.
    for (Case c : {Case{"Program Files/Zantro/ZKbdOpt.exe", "Program Files/Zantro/ZKbdOpt.log"},
                   Case{"Program Files/Zantro.Pro/ZKbd.Opt.exe", "Program Files/Zantro.Pro/ZKbd.Opt.log"},
                   Case{"Program Files/Zantro.Pro/ZKbdOpt", "Program Files/Zantro.Pro/ZKbdOpt.log"}})
    {
        testing_support::TempDevice device;
        ASSERT_EQ(RunWriterAt(device, c.module, {"Select", "Deselect"}), 0) << c.module;
        std::string trace = ReadAll(device.device().FsRoot() / c.trace);
        // The stamps come from another process whose tick count is not known here, so any digits
        // will do.
        EXPECT_TRUE(std::regex_match(trace, std::regex("[0-9]+:Select\n\n[0-9]+:Deselect\n\n"))) << c.module << ": " << trace;
    }
}

TEST(TraceMessage, LinesFromTwoThreadsAreAllKept) {
    testing_support::TempDevice device;
    constexpr int kLines = 500;
    auto writer = [](const char16_t* name) {
        for (int i = 0; i < kLines; ++i) TraceMessage(u"%s %d", name, i);
    };
    std::thread first(writer, u"first");
    std::thread second(writer, u"second");
    first.join();
    second.join();
    std::istringstream trace(ReadAll(TraceFile(device)));
    // Holds the number expected next from each thread. Their lines may interleave freely, but
    // within one thread the numbers must run 0, 1, 2 without a gap.
    std::vector<int> next(2, 0);
    std::string line;
    while (std::getline(trace, line)) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, std::regex("[0-9]+:(first|second) ([0-9]+)"))) << line;
        int& expected = next[match[1] == "first" ? 0 : 1];
        EXPECT_EQ(std::stoi(match[2]), expected) << line;
        // Going on from the number actually read reports a lost line once and not again for every
        // line after it.
        expected = std::stoi(match[2]) + 1;
    }
    EXPECT_EQ(next, (std::vector<int>{kLines, kLines}));
}

TEST(TraceMessage, TracingWhileThisThreadHoldsAnotherLogOpenGoesThrough) {
    testing_support::TempDevice device;
    TraceLog log(u"\\Windows\\Other.log");
    log.Open();
    ASSERT_NE(log.file, nullptr);
    // A log that kept a non-recursive lock while open would hang here, since the same thread opens
    // a second one.
    TraceMessage(u"Select\n");
    log.Close();
    EXPECT_EQ(ReadAll(TraceFile(device)), Stamp() + "Select\n\n");
}

// The trace stays open between lines and shares itself: another program may
// read, write and delete it meanwhile, a deleted trace is made again by the
// next line, and a line another process appends in between is never written
// over.
TEST(TraceMessage, TheKeptTraceIsSharedAndMadeAgainWhenDeleted) {
    testing_support::TempDevice device;
    const auto trace = TraceFile(device);
    TraceMessage(u"one");
    ASSERT_EQ(RunWriterAt(device, "Windows/foundation_tests", {"two"}), 0);
    TraceMessage(u"three");
    EXPECT_TRUE(std::regex_match(ReadAll(trace), std::regex("[0-9]+:one\n[0-9]+:two\n\n[0-9]+:three\n")))
        << ReadAll(trace);

    HANDLE other = CreateFileW(u"\\Windows\\foundation_tests.log", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(other, INVALID_HANDLE_VALUE);
    CloseHandle(other);
    ASSERT_TRUE(DeleteFileW(u"\\Windows\\foundation_tests.log"));
    EXPECT_FALSE(std::filesystem::exists(trace));
    TraceMessage(u"four");
    EXPECT_EQ(ReadAll(trace), Stamp() + "four\n");
}

// Another process that finds the shared trace full moves it aside: this
// module's kept handle then names the older file, and its next line must go
// to the new trace, not after the moved one.
TEST(TraceMessage, ALineAfterAnotherProcessMovedTheFullTraceAsideGoesToTheNewOne) {
    testing_support::TempDevice device;
    const auto trace = TraceFile(device);
    TraceMessage(u"kept");
    const std::string filler(TraceLog::kLargestFile - 8, 'f');
    std::ofstream(trace, std::ios::binary | std::ios::app) << filler;
    ASSERT_EQ(RunWriterAt(device, "Windows/foundation_tests", {"moved it aside"}), 0);
    TraceMessage(u"after");
    const std::string older = ReadAll(trace.string() + ".old");
    const size_t firstLine = older.find('\n');
    EXPECT_TRUE(std::regex_match(older.substr(0, firstLine + 1), std::regex("[0-9]+:kept\n")));
    EXPECT_EQ(older.substr(firstLine + 1), filler);
    EXPECT_TRUE(std::regex_match(ReadAll(trace), std::regex("[0-9]+:moved it aside\n\n[0-9]+:after\n")))
        << ReadAll(trace);
}
