#include "platform/shell/child.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/kernel/tick.h"
#include "platform/device/clock.h"
#include "platform/device/device.h"
#include "platform/fs/file.h"
#include "platform/shell/process.h"

extern char** environ;

namespace platform {

namespace {

DWORD ErrorFromSpawn(int e) {
    switch (e) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR: return ERROR_ACCESS_DENIED;
        case ENOEXEC: return ERROR_BAD_EXE_FORMAT;
        case ENOMEM:
        case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
        default: return ERROR_GEN_FAILURE;
    }
}

// The environment of this process with the device folder set.
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> env;
    const std::string key = "HANDHELD_DEVICE=";
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, key.c_str(), key.size()) != 0) env.emplace_back(*e);
    env.push_back(key + Device::Current().Root().string());
    return env;
}

struct SpawnAttributes {
    posix_spawnattr_t attr;
    SpawnAttributes() {
        posix_spawnattr_init(&attr);
        // The child starts with no blocked signals and default handling of
        // the ones a parent commonly ignores or catches.
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (int s : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM})
            sigaddset(&defaults, s);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attr); }
};

DWORD ExitCodeFromStatus(int status) {
    if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return 0xC0000000u + static_cast<DWORD>(WTERMSIG(status));
    return 0;
}

}  // namespace

std::shared_ptr<ChildProcess> ChildProcess::Start(const std::filesystem::path& program, const std::string& commandLine,
                                                  DWORD* error) {
    // Everything the child needs is built before the spawn: posix_spawn
    // allocates nothing between the fork and the exec.
    std::string path = program.string();
    std::string line = commandLine;
    std::vector<char*> argv = {path.data(), line.data(), nullptr};
    auto env = ChildEnvironment();
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    SpawnAttributes attributes;
    pid_t pid = 0;
    int rc = posix_spawn(&pid, path.c_str(), nullptr, &attributes.attr, argv.data(), envp.data());
    if (rc != 0) {
        if (error) *error = ErrorFromSpawn(rc);
        return nullptr;
    }
    auto child = std::make_shared<ChildProcess>(pid);
    try {
        std::thread([child] { child->Collect(); }).detach();
    } catch (const std::system_error&) {
        // Without a collector nobody would reap it: stop it now.
        kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (error) *error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    return child;
}

void ChildProcess::Collect() {
    // Wait without reaping, so that the pid stays ours (a zombie) until the
    // mutex is held: TerminateProcess can then never signal a stranger.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    std::lock_guard lock(mutex_);
    int status = 0;
    pid_t rc;
    while ((rc = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    if (terminatedWith_)
        exitCode_ = *terminatedWith_;
    else
        exitCode_ = rc == pid_ ? ExitCodeFromStatus(status) : 0;
    done_ = true;
    ended_.notify_all();
}

DWORD ChildProcess::Wait(DWORD timeoutMilliseconds) {
    std::unique_lock lock(mutex_);
    if (timeoutMilliseconds == INFINITE) {
        ended_.wait(lock, [this] { return done_; });
        return WAIT_OBJECT_0;
    }
    // The child runs in real time, so the wait does too; on the virtual clock
    // the device's time moves on by the whole timeout when it runs out.
    if (ended_.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), [this] { return done_; }))
        return WAIT_OBJECT_0;
    lock.unlock();
    if (IsVirtualClock()) AdvanceClock(timeoutMilliseconds);
    return WAIT_TIMEOUT;
}

DWORD ChildProcess::ExitCode() {
    std::lock_guard lock(mutex_);
    return done_ ? exitCode_ : STILL_ACTIVE;
}

bool ChildProcess::Terminate(DWORD exitCode) {
    std::lock_guard lock(mutex_);
    if (done_ || terminatedWith_) return false;
    // Already ended, only not collected yet.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_)
        return false;
    terminatedWith_ = exitCode;
    kill(pid_, SIGKILL);
    return true;
}

}  // namespace platform
