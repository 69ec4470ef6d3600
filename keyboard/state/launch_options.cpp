/*
 * Starts the options program from the installation folder, held back by a quiet period that is
 * counted from loadTickCount.
 */
#include "keyboard/state/launch_options.h"

#include "keyboard/files/keyboard_contract.h"
#include "foundation/registry_key.h"
#include "keyboard/state/module_state.h"

namespace {

constexpr DWORD kQuietTime = 3000;

}  // namespace

DWORD QuietTimeLeft() {
    // Unsigned subtraction stays right when the tick count wraps. Loaded at 10000 and asked at
    // 11200, 1200 ms have passed and 1800 are left.
    const DWORD since = GetTickCount() - loadTickCount;
    return since < kQuietTime ? kQuietTime - since : 0;
}

BOOL LaunchOptionsProgram(HWND owner, const WCHAR* arguments, BOOL force) {
    // Errors of the first seconds (a skin still being installed) are not shown.
    if (!force && QuietTimeLeft() > 0) return FALSE;
    // The 16 extra characters take the backslash and program name (12) and the terminator.
    WCHAR path[MAX_PATH + 16];
    if (!ReadInstallFolder(path, MAX_PATH))
        return FALSE;
    if (FAILED(StringCchCatW(path, MAX_PATH + 16, u"\\ZKbdOpt.exe"))) return FALSE;
    SHELLEXECUTEINFO info = {};
    info.cbSize = 60;
    info.fMask = 0;
    info.hwnd = owner;
    info.lpVerb = nullptr;
    info.lpFile = path;
    info.lpParameters = arguments;
    info.lpDirectory = nullptr;
    info.nShow = SW_SHOW;
    info.hInstApp = moduleInstance;
    return ShellExecuteEx(&info);
}
