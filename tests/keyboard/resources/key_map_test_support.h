// A device with the keyboard installed in "\Program Files\Zantro", and
// helpers to put key map files into its Languages folder.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/registry_key.h"
#include "keyboard/resources/key_map_loader.h"
#include "tests/support/temp_device.h"

// Handed to posix_spawn so that the tool runs with the environment of the test program.
extern "C" char** environ;

namespace key_map_testing {

// Writes each 16-bit unit low byte first, matching the FF FE mark in front: U+20AC becomes AC 20.
// Surrogate pairs pass through as two units.
inline std::string Utf16WithBom(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// Reads in binary, so line ends stay as they are. A file that cannot be opened gives an empty
// string, not an error.
inline std::string ReadHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs zkbd-tool with its output in files of a fresh folder.
struct ToolRun {
    // Stays -1 when the tool could not be started at all.
    int status = -1;
    std::string out;
    std::string err;
};

// Sends both output streams to files, so it can wait for the child before reading anything: there
// is no pipe that could fill up and stall it.
inline ToolRun RunTool(const std::vector<std::string>& args) {
    testing_support::TempDevice scratch;
    std::string tool = ZKBD_TEST_BIN_DIR "/../tools/zkbd-tool";
    std::string outPath = (scratch.root() / "out.txt").string();
    std::string errPath = (scratch.root() / "err.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // argv wants writable char pointers. They point into these strings, which must therefore stay
    // alive and unchanged until the spawn is done.
    std::vector<std::string> copies = args;
    std::vector<char*> argv{tool.data()};
    for (auto& arg : copies) argv.push_back(arg.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    ToolRun run;
    pid_t child = 0;
    if (posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        // A normal exit gives its code; death by a signal gives 128 plus its number, as in a
        // shell, so SIGABRT (6) reads as 134.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // The files lie in the scratch device's folder, so they are read while that object still
    // exists.
    run.out = ReadHostFile(outPath);
    run.err = ReadHostFile(errPath);
    return run;
}

// The device member is built before the constructor body runs, so the registry entry and the
// folder are made on the new device.
class InstalledDevice {
public:
    explicit InstalledDevice(const std::string& profile = {}) : device_(profile) {
        RegistryKey key(u"Software\\Apps\\Zantro Keyboard Pro", HKEY_LOCAL_MACHINE);
        key.Open(u"", true);
        // The registry holds the path as the device sees it; LanguagesFolder gives the same folder
        // as a host path below the device's root.
        key.WriteString(u"InstlDir", u"\\Program Files\\Zantro");
        std::filesystem::create_directories(LanguagesFolder());
    }
    std::filesystem::path LanguagesFolder() const { return device_.device().FsRoot() / "Program Files/Zantro/Languages"; }
    // Replaces a file of the same name. Binary mode keeps the bytes of a UTF-16 map exactly as
    // given.
    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::ofstream out(LanguagesFolder() / name, std::ios::binary);
        out << bytes;
    }
    // Copies every shipped file of data/languages into the Languages folder.
    void InstallShippedLanguages() const {
        // Overwriting lets this run after WriteFile has already put a file of the same name there;
        // copy_file would otherwise throw.
        for (const auto& entry : std::filesystem::directory_iterator(ZKBD_SOURCE_DIR "/data/languages"))
            if (entry.path().extension() == ".map" || entry.path().extension() == ".ini")
                std::filesystem::copy_file(entry.path(), LanguagesFolder() / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
    }
    // Gives an empty string as long as no log has been written.
    std::string Trace() const { return ReadHostFile(device_.device().FsRoot() / "Windows/keyboard_resources_tests.log"); }
    const testing_support::TempDevice& device() const { return device_; }

private:
    testing_support::TempDevice device_;
};

}  // namespace key_map_testing
