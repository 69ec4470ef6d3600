#include "desktop/app/installed_source.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace desktop {
namespace {

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

}  // namespace

handheld::InstallSource InstalledSource() {
    handheld::InstallSource source;
    const auto prefix = ProgramFolder().parent_path();
    const auto lib = prefix / "lib" / "zkbd-desktop";
    std::error_code ec;
    if (!prefix.empty() && std::filesystem::exists(lib / "ZKBDSVR.dll", ec)) {
        source.library = lib / "ZKBDSVR.dll";
        source.optionsProgram = lib / "ZKbdOpt.exe";
        source.optionsLanguages = {lib / "ZKbdOpt.0407.mui"};
        source.updater = lib / "ZUpdate.exe";
        source.helpViewer = lib / "PegHelp.exe";
        source.dataDir = prefix / "share" / "zkbd-desktop";
        if (!std::getenv("ZKBD_COMPONENT_DIR")) setenv("ZKBD_COMPONENT_DIR", lib.c_str(), 1);
        return source;
    }
    source.library = ZKBD_DESKTOP_LIBRARY;
    source.optionsProgram = ZKBD_DESKTOP_OPTIONS;
    source.optionsLanguages = {ZKBD_DESKTOP_OPTIONS_GERMAN};
    source.updater = ZKBD_DESKTOP_UPDATER;
    source.helpViewer = ZKBD_DESKTOP_HELP_VIEWER;
    source.dataDir = ZKBD_DESKTOP_DATA;
    return source;
}

}  // namespace desktop
