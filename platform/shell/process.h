// Starting programs: CreateProcessW and ShellExecuteEx.
//
// A program of the device file system is an executable for this machine
// (the name may well be "ZKbdOpt.exe"). It runs as a real process on the
// same device: it gets the command line as one string, as on the device
// (argv is {host path, command line}; see entry.h), and the device folder in
// HANDHELD_DEVICE. Every start is a "process" line in the journal with the
// program's device path, the command line and the process id.
#pragma once

#include "../base/types.h"

// ---- CreateProcessW ---------------------------------------------------------
struct STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;
using STARTUPINFO = STARTUPINFOW;
using LPSTARTUPINFO = STARTUPINFOW*;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

#define STILL_ACTIVE 259u
#define CREATE_NEW_CONSOLE 0x00000010u
#define CREATE_SUSPENDED 0x00000004u

#ifndef ERROR_NO_ASSOCIATION
#define ERROR_NO_ASSOCIATION 1155L
#endif

// The program is applicationName, found as a device path; a bare name
// ("PegHelp.exe") is looked for in \Windows and then in the root, and ".exe"
// is added to a name without an extension. Without applicationName the first
// word of commandLine (quoted or not) names the program and the rest is its
// command line. The security records, inheritance, creation flags,
// environment, folder and start-up record are accepted and ignored: the
// device has none of them for its programs. On failure the error code is
// ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND (no such program),
// ERROR_ACCESS_DENIED (a folder, or not executable) or ERROR_BAD_EXE_FORMAT.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation);

// STILL_ACTIVE while the process runs. A process killed by a signal (other
// than through TerminateProcess) reports 0xC0000000 plus the signal number;
// a normal exit reports its status, 0 to 255.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Ends the process at once; its exit code becomes exitCode.
// ERROR_ACCESS_DENIED when it had already ended.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
DWORD GetCurrentProcessId();

// ---- ShellExecuteEx ----------------------------------------------------------
struct SHELLEXECUTEINFO {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    LPVOID lpIDList;
    LPCWSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};
using LPSHELLEXECUTEINFO = SHELLEXECUTEINFO*;
using SHELLEXECUTEINFOW = SHELLEXECUTEINFO;
using LPSHELLEXECUTEINFOW = SHELLEXECUTEINFO*;

// cbSize as the device's 32-bit programs pass it; sizeof(SHELLEXECUTEINFO) is
// accepted as well.
#define SHELLEXECUTEINFO_DEVICE_SIZE 60u

#define SEE_MASK_NOCLOSEPROCESS 0x00000040u
#define SEE_MASK_FLAG_NO_UI 0x00000400u

// hInstApp after a failure (after success it is a value above 32).
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

#ifndef SW_HIDE
#define SW_HIDE 0
#endif
#ifndef SW_SHOWNORMAL
#define SW_SHOWNORMAL 1
#endif
#ifndef SW_SHOW
#define SW_SHOW 5
#endif

// Starts lpFile (found as CreateProcessW finds a program) with lpParameters
// as its command line; the verb must be null or "open". With
// SEE_MASK_NOCLOSEPROCESS hProcess receives the process handle. A file that
// is not a program has no association here: SE_ERR_NOASSOC. On failure it
// returns FALSE with hInstApp set to the SE_ERR_ code; no error box is
// shown, the journal has a "process-failed" line instead.
BOOL ShellExecuteEx(SHELLEXECUTEINFO* info);
inline BOOL ShellExecuteExW(SHELLEXECUTEINFO* info) { return ShellExecuteEx(info); }
