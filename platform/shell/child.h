// A program of the device running as a child process, and the handles that
// wait for it. A thread per child collects its end at once, so no child is
// ever left a zombie, whether or not anybody waits for it.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/handles.h"

namespace platform {

class ChildProcess {
public:
    // Starts the program with argv {host path, command line} on the current
    // device. Null and *error set when it cannot be started.
    static std::shared_ptr<ChildProcess> Start(const std::filesystem::path& program, const std::string& commandLine,
                                               DWORD* error);

    pid_t pid() const { return pid_; }
    // WAIT_OBJECT_0 once the process has ended, WAIT_TIMEOUT before.
    DWORD Wait(DWORD timeoutMilliseconds);
    // STILL_ACTIVE while it runs.
    DWORD ExitCode();
    // False when it had already ended.
    bool Terminate(DWORD exitCode);

    explicit ChildProcess(pid_t pid) : pid_(pid) {}

private:
    void Collect();

    pid_t pid_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    DWORD exitCode_ = 0;
    std::optional<DWORD> terminatedWith_;
};

// The process handle and the handle of its (only) thread.
class ProcessObject : public KernelObject {
public:
    explicit ProcessObject(std::shared_ptr<ChildProcess> child) : child_(std::move(child)) {}
    DWORD Wait(DWORD timeoutMilliseconds) override { return child_->Wait(timeoutMilliseconds); }
    ChildProcess& child() { return *child_; }

private:
    std::shared_ptr<ChildProcess> child_;
};

class ThreadObject : public KernelObject {
public:
    explicit ThreadObject(std::shared_ptr<ChildProcess> child) : child_(std::move(child)) {}
    DWORD Wait(DWORD timeoutMilliseconds) override { return child_->Wait(timeoutMilliseconds); }

private:
    std::shared_ptr<ChildProcess> child_;
};

}  // namespace platform
