// The Pocket PC shell's folders and the device's restart.
#pragma once

#include "../base/types.h"

#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_STARTUP 0x0007
#define CSIDL_WINDOWS 0x0024
#define CSIDL_PROGRAM_FILES 0x0026

// The device path of a shell folder (MAX_PATH characters): CSIDL_STARTUP is
// "\Windows\StartUp". With create the folder is made when it is missing.
// FALSE for a folder the shell does not know.
BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int folder, BOOL create);

#define EWX_LOGOFF 0u
#define EWX_SHUTDOWN 1u
#define EWX_REBOOT 2u
#define EWX_POWEROFF 8u

// EWX_REBOOT restarts the device: the restart is journaled ("reset") and
// the device's programs end. Programs of the device find it at run time in
// "aygshell" (GetModuleHandleW, GetProcAddressW "ExitWindowsEx").
BOOL ExitWindowsEx(UINT flags, DWORD reason);

namespace platform {

// What a restart does once it is journaled: by default this program ends
// at once (exit code 0), as every program does when the device restarts;
// the handheld and tests put their own handling here. Null restores the
// default.
void SetRestartHandler(void (*handler)());

}  // namespace platform
