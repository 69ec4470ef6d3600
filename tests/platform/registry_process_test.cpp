// The registry shared by several processes of one device: what one writes the
// others read, parallel writers lose nothing, and a writer killed at any moment
// leaves every value old or new.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/base/utf.h"
#include "platform/registry/registry_store_format.h"
#include "tests/helpers/registry_pattern.h"
#include "tests/support/temp_device.h"

extern char** environ;

namespace {

constexpr const char16_t* kKey = u"Software\\Zantro\\Test";
constexpr const char* kKeyArg = "Software\\Zantro\\Test";

// A helper program started on the test's device (HANDHELD_DEVICE is set by
// the device), its standard output read through a pipe.
class Child {
public:
    // device, when given, is the child's HANDHELD_DEVICE in place of ours.
    explicit Child(std::vector<std::string> args, const std::string& device = {}) {
        std::string program = std::string(ZKBD_TEST_BIN_DIR) + "/" + args[0];
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::string deviceVariable = "HANDHELD_DEVICE=" + device;
        std::vector<char*> envp;
        for (char** e = environ; *e; ++e)
            if (device.empty() || std::string_view(*e).substr(0, 16) != "HANDHELD_DEVICE=") envp.push_back(*e);
        if (!device.empty()) envp.push_back(deviceVariable.data());
        envp.push_back(nullptr);
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        if (out_ >= 0) close(out_);
    }
    bool started() const { return pid_ > 0; }
    // The next line of output, without its line break; empty at the end.
    std::string Line() {
        std::string line;
        char c;
        while (read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    std::string Output() {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = read(out_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }
    // The exit code, or 128 + the signal that ended it.
    int Wait() {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void Kill() { kill(pid_, SIGKILL); }
    // Whether the child ended within the time (wall clock); a child that
    // hangs is killed.
    bool EndsWithin(std::chrono::seconds limit) {
        auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                pid_ = -1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    int exitCode() const { return exit_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int exit_ = -1;
};

HKEY CreateTestKey() {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
}

std::vector<BYTE> Query(HKEY key, const std::u16string& name, LONG* result) {
    DWORD size = 0;
    *result = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, &size);
    std::vector<BYTE> data(size);
    if (*result == ERROR_SUCCESS) *result = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, data.data(), &size);
    data.resize(size);
    return data;
}

// Every value of the given names holds its pattern of some round; missing ones give -1.
std::vector<long> Rounds(HKEY key, const std::string& prefix, int count) {
    std::vector<long> rounds;
    for (int i = 0; i < count; ++i) {
        auto name = registry_test::PatternName(prefix, i);
        LONG r = 0;
        auto data = Query(key, name, &r);
        if (r == ERROR_FILE_NOT_FOUND) {
            rounds.push_back(-1);
            continue;
        }
        EXPECT_EQ(r, ERROR_SUCCESS) << platform::ToUtf8(name);
        long round = registry_test::PatternRound(name, data);
        EXPECT_GE(round, 0) << platform::ToUtf8(name) << " holds something that no write wrote";
        rounds.push_back(round);
    }
    return rounds;
}

TEST(RegistryProcesses, WhatOneProcessWritesAnotherReads) {
    testing_support::TempDevice device;
    HKEY key = CreateTestKey();
    const BYTE mine[] = {0, 1, 0, 0xFE, 7};
    ASSERT_EQ(RegSetValueExW(key, u"FromParent", 0, REG_BINARY, mine, sizeof mine), ERROR_SUCCESS);
    {
        Child reader({"registry_reader", kKeyArg, "FromParent"});
        ASSERT_TRUE(reader.started());
        EXPECT_EQ(reader.Output(), "3:000100fe07\n");
        EXPECT_EQ(reader.Wait(), 0);
    }
    // This process read the key before; it still sees the child's change.
    LONG r = 0;
    Query(key, u"FromParent", &r);
    {
        Child writer({"registry_writer", "one", kKeyArg, "FromParent", "00ff00"});
        ASSERT_EQ(writer.Wait(), 0);
    }
    EXPECT_EQ(Query(key, u"FromParent", &r), (std::vector<BYTE>{0, 0xFF, 0}));
    EXPECT_EQ(r, ERROR_SUCCESS);
    {
        Child writer({"registry_writer", "one", kKeyArg, "Second", "01"});
        ASSERT_EQ(writer.Wait(), 0);
    }
    EXPECT_EQ(Query(key, u"Second", &r), (std::vector<BYTE>{1}));
    // And a deletion by another process is seen too.
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Zantro"), ERROR_SUCCESS);
    {
        Child reader({"registry_reader", kKeyArg, "FromParent"});
        EXPECT_EQ(reader.Output(), "error 2\n");
    }
    RegCloseKey(key);
}

// A program whose first call of the platform is a registry call on a device
// that is new (the device is laid out and gets its system libraries, which
// are registered in the registry).
TEST(RegistryProcesses, FirstCallOnANewDeviceIsAnswered) {
    testing_support::TempDevice device;
    auto fresh = device.root() / "fresh";
    Child reader({"registry_reader", kKeyArg, "Missing"}, fresh.string());
    ASSERT_TRUE(reader.started());
    ASSERT_TRUE(reader.EndsWithin(std::chrono::seconds(60))) << "the first registry call hangs";
    EXPECT_EQ(reader.exitCode(), 1);
    EXPECT_EQ(reader.Output(), "error 2\n");
    EXPECT_TRUE(std::filesystem::exists(fresh / "profile.ini"));
}

TEST(RegistryProcesses, WritersInParallelLoseNoValue) {
    testing_support::TempDevice device;
    HKEY key = CreateTestKey();
    constexpr int kEach = 150;
    {
        Child a({"registry_writer", "many", kKeyArg, "A", std::to_string(kEach)});
        Child b({"registry_writer", "many", kKeyArg, "B", std::to_string(kEach)});
        ASSERT_TRUE(a.started() && b.started());
        // Two threads of this process write at the same time.
        auto write = [key](const char* prefix) {
            for (int i = 0; i < kEach; ++i) {
                auto name = registry_test::PatternName(prefix, i);
                auto data = registry_test::Pattern(name, 0);
                ASSERT_EQ(RegSetValueExW(key, name.c_str(), 0, REG_SZ, data.data(), static_cast<DWORD>(data.size())),
                          ERROR_SUCCESS);
            }
        };
        std::thread c(write, "C"), d(write, "D");
        c.join();
        d.join();
        EXPECT_EQ(a.Wait(), 0);
        EXPECT_EQ(b.Wait(), 0);
    }
    for (const char* prefix : {"A", "B", "C", "D"})
        EXPECT_EQ(Rounds(key, prefix, kEach), std::vector<long>(kEach, 0)) << prefix;
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 4u * kEach);
    RegCloseKey(key);
}

TEST(RegistryProcesses, ForkedChildLocksOnItsOwn) {
    testing_support::TempDevice device;
    HKEY key = CreateTestKey();  // this process has its lock file open now
    constexpr int kEach = 100;
    auto write = [key](const char* prefix) {
        for (int i = 0; i < kEach; ++i) {
            auto name = registry_test::PatternName(prefix, i);
            auto data = registry_test::Pattern(name, 0);
            if (RegSetValueExW(key, name.c_str(), 0, REG_SZ, data.data(), static_cast<DWORD>(data.size())) !=
                ERROR_SUCCESS)
                return false;
        }
        return true;
    };
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(write("F") ? 0 : 1);
    EXPECT_TRUE(write("P"));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Rounds(key, "F", kEach), std::vector<long>(kEach, 0));
    EXPECT_EQ(Rounds(key, "P", kEach), std::vector<long>(kEach, 0));
    RegCloseKey(key);
}

TEST(RegistryProcesses, WriterKilledAtAnyMomentLeavesEveryValueOldOrNew) {
    testing_support::TempDevice device;
    HKEY key = CreateTestKey();
    constexpr int kValues = 12;
    std::random_device seeder;
    auto seed = seeder();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<long> before(kValues, -1);
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        {
            Child writer({"registry_writer", "rounds", kKeyArg, std::to_string(kValues), std::to_string(attempt * 1000000L)});
            ASSERT_EQ(writer.Line(), "ready");
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
            writer.Kill();
            EXPECT_EQ(writer.Wait(), 128 + SIGKILL);
        }
        auto after = Rounds(key, "V", kValues);
        for (int i = 0; i < kValues; ++i) EXPECT_GE(after[i], before[i]) << "value " << i << " went back";
        EXPECT_GE(after[0], attempt * 1000000L) << "the first write of the attempt was lost";
        before = after;

        // The file itself, as any other process reads it, is whole.
        std::ifstream in(device.root() / "registry" / "HKEY_LOCAL_MACHINE.reg", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        platform::RegistryKeyNode root;
        platform::RegistryStoreError error;
        ASSERT_TRUE(platform::ParseRegistryStore(text.str(), "HKEY_LOCAL_MACHINE", root, &error))
            << error.line << ": " << error.reason;
    }
    // A leftover temporary file goes with the next process's first change.
    Child last({"registry_writer", "one", kKeyArg, "Last", "01"});
    EXPECT_EQ(last.Wait(), 0);
    EXPECT_FALSE(std::filesystem::exists(device.root() / "registry" / "HKEY_LOCAL_MACHINE.reg.tmp"));
    RegCloseKey(key);
}

}  // namespace
