// Runs the built zkbd-tool as a program, with its standard output and error
// caught in files of a fresh folder.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_device.h"

// Handed to the tool when it is spawned, so that it runs with the environment of the test.
extern char** environ;

namespace testing_support {

struct ToolRun {
    // Stays -1 when the tool could not be started.
    int status = -1;  // the exit status; 128 + signal when killed
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, which is what the output is when the tool
// never ran.
inline std::string ReadHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline ToolRun RunTool(const std::vector<std::string>& args) {
    // Its destructor removes the folder, so both files are read into strings before the function
    // returns.
    TempDevice scratch;
    std::string tool = ZKBD_TEST_BIN_DIR "/../tools/zkbd-tool";
    std::string outPath = (scratch.root() / "out.txt").string();
    std::string errPath = (scratch.root() / "err.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn wants pointers to writable characters, so the arguments are copied. The copies
    // must not be changed or moved while argv points into them.
    std::vector<std::string> copies = args;
    std::vector<char*> argv{tool.data()};
    for (auto& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    ToolRun run;
    pid_t child = 0;
    if (posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        // A tool ended by signal 11, for example, gives 139.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadHostFile(outPath);
    run.err = ReadHostFile(errPath);
    return run;
}

}  // namespace testing_support
