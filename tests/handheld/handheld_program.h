// Runs the built handheld as a program on a device folder of its own, with
// its standard output and error caught.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_tool.h"

extern char** environ;

namespace handheld_testing {

// status stays -1 if the program was never started. Otherwise it is the exit code, or 128 plus the
// signal number, such as 137 for SIGKILL.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// A started handheld; Wait collects it.
class HandheldProcess {
public:
    // Starts the program at once, with out.txt and err.txt in the folder as its output. Entries in
    // env override the inherited variables.
    HandheldProcess(const std::filesystem::path& folder, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env = {})
        : folder_(folder) {
        // The folder must exist before the spawn, because O_CREAT creates the files but not their
        // folder.
        std::filesystem::create_directories(folder_);
        const std::string outPath = (folder_ / "out.txt").string(), errPath = (folder_ / "err.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> copies{HANDHELD_PATH};
        copies.insert(copies.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // Pointers are taken only once copies is complete, since a growing vector could move the
        // strings.
        for (auto& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The test's own device and display stay out of the child's way.
        std::map<std::string, std::string> vars{{"SDL_AUDIODRIVER", "dummy"}};
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            auto eq = entry.find('=');
            if (eq == std::string::npos) continue;
            std::string name = entry.substr(0, eq);
            if (name == "HANDHELD_DEVICE" || name == "DISPLAY" || name == "WAYLAND_DISPLAY") continue;
            // emplace does not replace an existing name, so the dummy audio driver wins over an
            // inherited one. The loop over env below assigns instead, so a caller can still set
            // any variable, even those skipped here.
            vars.emplace(name, entry.substr(eq + 1));
        }
        for (const auto& [k, v] : env) vars[k] = v;
        std::vector<std::string> entries;
        for (const auto& [k, v] : vars) entries.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& e : entries) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, HANDHELD_PATH, &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    bool Started() const { return pid_ > 0; }

    ProgramRun Wait() {
        ProgramRun run;
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // Forgetting the collected child keeps the destructor from signalling a process id
            // that may since belong to another program.
            pid_ = 0;
        }
        // The files are read only after the child has ended, so its output is complete.
        run.out = testing_support::ReadHostFile(folder_ / "out.txt");
        run.err = testing_support::ReadHostFile(folder_ / "err.txt");
        return run;
    }

    // A child that was not waited for is killed and then collected, so a test that stops early
    // leaves neither a running program nor a zombie.
    ~HandheldProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    std::filesystem::path folder_;
    pid_t pid_ = 0;
};

inline ProgramRun RunHandheld(const std::filesystem::path& folder, const std::vector<std::string>& args) {
    return HandheldProcess(folder, args).Wait();
}

}  // namespace handheld_testing
