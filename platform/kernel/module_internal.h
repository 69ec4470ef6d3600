// What other sections of the platform need to know about modules.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/kernel/module.h"

namespace platform {

// The host file of a module; empty for modules the platform provides itself.
std::filesystem::path ModuleHostPath(HMODULE module);

// The dlopen handle of a module (the program's for null); null for modules
// loaded as data files that are no libraries, and for provided modules.
void* ModuleNativeHandle(HMODULE module);

// The module whose code or data holds address: a loaded library, or the
// program for addresses in the executable; null otherwise.
HMODULE ModuleFromAddress(const void* address);

// A library the platform provides itself, such as "aygshell.dll": it counts
// as loaded from \Windows for GetModuleHandleW, LoadLibraryW and
// GetProcAddressW, which finds the given exports. Registering a name again
// replaces its exports.
HMODULE RegisterProvidedModule(std::u16string_view fileName, std::map<std::string, FARPROC> exports);
void UnregisterProvidedModule(HMODULE module);

// What dlopen said when the last load on this thread failed.
std::string LastModuleLoadError();

}  // namespace platform
