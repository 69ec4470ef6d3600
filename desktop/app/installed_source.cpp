#include "desktop/app/installed_source.h"

#include <system_error>

namespace desktop {
namespace {

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

// Where an installed program's parts lie, from its own folder; the build
// tree runs without them.
#ifndef ZKBD_INSTALLED_LIBDIR_FROM_BIN
#define ZKBD_INSTALLED_LIBDIR_FROM_BIN "../lib/zkbd"
#endif
#ifndef ZKBD_INSTALLED_DATADIR_FROM_BIN
#define ZKBD_INSTALLED_DATADIR_FROM_BIN "../share/zkbd"
#endif

}  // namespace

handheld::InstallSource InstalledSource() {
    handheld::InstallSource source;
    const auto bin = ProgramFolder();
    const auto lib = (bin / ZKBD_INSTALLED_LIBDIR_FROM_BIN).lexically_normal();
    std::error_code ec;
    if (!bin.empty() && std::filesystem::exists(lib / "ZKBDSVR.dll", ec)) {
        source.library = lib / "ZKBDSVR.dll";
        source.optionsProgram = lib / "ZKbdOpt";
        source.optionsLanguages = {lib / "ZKbdOpt.0407.mui"};
        source.updater = lib / "ZUpdate";
        source.helpViewer = lib / "PegHelp";
        source.dataDir = (bin / ZKBD_INSTALLED_DATADIR_FROM_BIN).lexically_normal();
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
