// The shell's folders, and the device's restart through "ExitWindowsEx",
// which programs find in the shell library "aygshell".
#include "platform/shell/shell_folders.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/kernel/module_internal.h"
#include "platform/device/device.h"
#include "platform/device/journal.h"
#include "platform/fs/file.h"

namespace {

std::atomic<void (*)()> restartHandler{nullptr};

std::u16string FolderOf(int folder) {
    switch (folder) {
    case CSIDL_STARTUP: return u"\\Windows\\StartUp";
    case CSIDL_PROGRAMS: return u"\\Windows\\Start Menu\\Programs";
    case CSIDL_PERSONAL: return u"\\My Documents";
    case CSIDL_WINDOWS: return u"\\Windows";
    case CSIDL_PROGRAM_FILES: return u"\\Program Files";
    default: return {};
    }
}

// The shell library is there in every program, as it is on the device.
const bool kShellLibrary = (platform::RegisterProvidedModule(
                                u"aygshell.dll", {{"ExitWindowsEx", reinterpret_cast<FARPROC>(&ExitWindowsEx)},
                                                  {"SHGetSpecialFolderPath", reinterpret_cast<FARPROC>(&SHGetSpecialFolderPath)}}),
                            true);

}  // namespace

BOOL SHGetSpecialFolderPath(HWND /*owner*/, LPWSTR path, int folder, BOOL create) {
    if (!path) return FALSE;
    const std::u16string found = FolderOf(folder & 0xFF);
    if (found.empty()) {
        path[0] = 0;
        return FALSE;
    }
    if (create) {
        // Each level in turn; one that is there already is fine.
        for (std::size_t at = found.find(u'\\', 1);; at = found.find(u'\\', at + 1)) {
            const std::u16string level = found.substr(0, at);
            CreateDirectoryW(level.c_str(), nullptr);
            if (at == std::u16string::npos) break;
        }
    }
    std::copy(found.begin(), found.end(), path);
    path[found.size()] = 0;
    return TRUE;
}

BOOL ExitWindowsEx(UINT flags, DWORD reason) {
    if ((flags & 0xF) != EWX_REBOOT) return FALSE;
    platform::JournalWrite("reset", {{"how", "soft"}, {"reason", static_cast<std::int64_t>(reason)}});
    if (auto handler = restartHandler.load()) {
        handler();
        return TRUE;
    }
    // The device restarts: this program ends here, as every program does.
    std::_Exit(0);
}

namespace platform {

void SetRestartHandler(void (*handler)()) { restartHandler = handler; }

}  // namespace platform
