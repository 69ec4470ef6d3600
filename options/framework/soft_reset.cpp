/*
 * Reboots the device after flushing the registry, so that changes still in memory are not lost.
 */
#include "options/framework/soft_reset.h"

#include <windows.h>

void FlushRegistryRoots() {
    RegFlushKey(HKEY_LOCAL_MACHINE);
    RegFlushKey(HKEY_CURRENT_USER);
    RegFlushKey(HKEY_CLASSES_ROOT);
}

void SoftReset() {
    FlushRegistryRoots();
    using ExitWindowsFunction = BOOL (*)(UINT flags, DWORD reason);
    // Finds the shell library only if this process has it loaded already, and adds no reference to
    // free.
    HMODULE shell = GetModuleHandleW(u"aygshell");
    if (!shell) return;
    auto exitWindows = reinterpret_cast<ExitWindowsFunction>(GetProcAddressW(shell, u"ExitWindowsEx"));
    if (exitWindows) exitWindows(EWX_REBOOT, 0);
}
