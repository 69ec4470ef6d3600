// Restarting the device from the options program, after a library was
// replaced or removed.
#pragma once

// Flushes HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and HKEY_CLASSES_ROOT.
void FlushRegistryRoots();
// Flushes the registry and restarts the device through the shell's
// "ExitWindowsEx"; nothing happens without it.
void SoftReset();
