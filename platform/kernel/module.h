// Modules: loading libraries, their entry points, names and paths.
//
// A library is a file of the device's file system (the library
// "\Program Files\Zantro\ZKBDSVR.dll" lies in fs/ of the device folder),
// loaded with dlopen. A name without a folder is looked for in the
// program's folder, then \Windows, then the root; a name without an
// extension gets ".dll". Loading the same file again returns the same HMODULE and counts a reference; DllMain, when
// the library exports it with C linkage, is called on the first load
// (DLL_PROCESS_ATTACH) and when the last reference goes (DLL_PROCESS_DETACH).
//
// The running program's module is the executable: its file name is its
// device path when it lies inside fs/, otherwise "\Windows\<file name>".
#pragma once

#include "../base/types.h"

// A function of any type; callers cast it to the type they know. (void (*)()
// is the type the compiler accepts such casts from without a warning.)
using FARPROC = void (*)();

#define DLL_PROCESS_DETACH 0u
#define DLL_PROCESS_ATTACH 1u
#define DLL_THREAD_ATTACH 2u
#define DLL_THREAD_DETACH 3u

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001u
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u

#define ERROR_DLL_INIT_FAILED 1114L

// Errors: ERROR_MOD_NOT_FOUND when there is no such file (or a library it
// needs is missing), ERROR_BAD_EXE_FORMAT when the file is no library,
// ERROR_PROC_NOT_FOUND when a symbol it needs is missing, ERROR_DLL_INIT_FAILED
// when its DllMain refuses the attach.
HMODULE LoadLibraryW(LPCWSTR fileName);
// LOAD_LIBRARY_AS_DATAFILE maps the file for its resources: DllMain is not
// called, and a file that is no library still loads (for its data only).
// A library already loaded for its code is shared.
HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags);
BOOL FreeLibrary(HMODULE module);

// Exported functions by name; ordinals are not supported (ERROR_PROC_NOT_FOUND).
FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);
FARPROC GetProcAddress(HMODULE module, LPCWSTR procName);
FARPROC GetProcAddressA(HMODULE module, LPCSTR procName);

// Null gives the program. A name is compared, ignoring case, with the file
// names of loaded libraries (with ".dll" added when it has no extension),
// or with their whole device paths when it holds a '\'.
HMODULE GetModuleHandleW(LPCWSTR moduleName);

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001u
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002u
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004u
// The module named as GetModuleHandleW names it, or with
// GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS the module whose code or data holds
// the address moduleName points at (how a library finds itself). A library
// found gains a reference unless UNCHANGED_REFCOUNT is given; PIN keeps it
// loaded until the process ends. False, with *module null, and
// ERROR_MOD_NOT_FOUND when there is no such module, ERROR_INVALID_PARAMETER
// for a null module pointer, unknown flags, or PIN with UNCHANGED_REFCOUNT.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module);

// The device path of the module. When it does not fit, the text is cut and
// terminated, the result is size and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

BOOL DisableThreadLibraryCalls(HMODULE module);
