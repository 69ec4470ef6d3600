// CreateProcessW, ShellExecuteEx and the calls on process handles.
#include "platform/shell/process.h"

#include <unistd.h>

#include "platform/base/handles.h"
#include "platform/base/lasterror.h"
#include "platform/base/utf.h"
#include "platform/device/journal.h"
#include "platform/fs/names.h"
#include "platform/shell/child.h"
#include "platform/shell/program.h"
#include "platform/display/display.h"

namespace platform {

namespace {

// Finds the program, starts it and journals the outcome, for both CreateProcessW and
// ShellExecuteEx. Returns null on failure with the reason in *error, which is read here for the
// journal, so error must not be null. Setting the last error is left to the callers.
std::shared_ptr<ChildProcess> StartDeviceProgram(std::u16string_view name, const std::u16string& commandLine,
                                                 DWORD* error) {
    auto program = FindDeviceProgram(name, error);
    std::shared_ptr<ChildProcess> child;
    if (program) child = ChildProcess::Start(program->host, ToUtf8(commandLine), error);
    if (!child) {
        // The device path is known only once the program was found; before that the name as given
        // is journaled.
        JournalWrite("process-failed", {{"path", program ? program->devicePath : std::u16string(name)},
                                        {"cmdline", commandLine},
                                        {"error", static_cast<unsigned>(*error)}});
        return nullptr;
    }
    JournalWrite("process", {{"path", program->devicePath}, {"cmdline", commandLine}, {"pid", child->pid()}});
    ExpectDisplayClient(child->pid());
    return child;
}

// The shared pointer keeps the object alive for the caller's use. On null the last error is
// already set, so callers just return FALSE.
std::shared_ptr<ProcessObject> ProcessFor(HANDLE handle) {
    auto process = GetKernelObject<ProcessObject>(handle);
    if (!process) SetLastError(ERROR_INVALID_HANDLE);
    return process;
}

// Codes without a counterpart count as file not found. Every result is below 33, so it cannot be
// taken for success.
int ShellErrorFor(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: return SE_ERR_FNF;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME: return SE_ERR_PNF;
        case ERROR_ACCESS_DENIED: return SE_ERR_ACCESSDENIED;
        case ERROR_NOT_ENOUGH_MEMORY: return SE_ERR_OOM;
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_NO_ASSOCIATION: return SE_ERR_NOASSOC;
        default: return SE_ERR_FNF;
    }
}

}  // namespace

}  // namespace platform

using namespace platform;

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION processInformation) {
    std::u16string program, line;
    if (applicationName) {
        // With a separate program name the command line is passed on whole; nothing is split off
        // its front.
        program = WideView(applicationName);
        line = WideView(commandLine);
    } else {
        SplitProgramFromCommandLine(WideView(commandLine), &program, &line);
    }
    if (program.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD error = 0;
    auto child = StartDeviceProgram(program, line, &error);
    if (!child) {
        SetLastError(error);
        return FALSE;
    }
    if (processInformation) {
        // Two handles over the same child, each to be closed by the caller. Threads have no id of
        // their own here, so the process id serves for both.
        processInformation->hProcess = AddKernelObject(std::make_shared<ProcessObject>(child));
        processInformation->hThread = AddKernelObject(std::make_shared<ThreadObject>(child));
        processInformation->dwProcessId = static_cast<DWORD>(child->pid());
        processInformation->dwThreadId = static_cast<DWORD>(child->pid());
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
    auto p = ProcessFor(process);
    if (!p) return FALSE;
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = p->child().ExitCode();
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    auto p = ProcessFor(process);
    if (!p) return FALSE;
    // The child's refusal is reported as access denied, whatever its cause.
    if (!p->child().Terminate(exitCode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

BOOL ShellExecuteEx(SHELLEXECUTEINFO* info) {
    // The device size is 15 fields of 4 bytes, 60 in all; with 8-byte pointers sizeof is larger.
    // Either value is accepted, but the fields are always accessed through this build's layout.
    if (!info || (info->cbSize != SHELLEXECUTEINFO_DEVICE_SIZE && info->cbSize != sizeof(SHELLEXECUTEINFO))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Cleared before anything can fail, so the caller finds a handle here only after a start that
    // asked for one.
    info->hProcess = nullptr;
    // Sets both error reports together: ERROR_ACCESS_DENIED, for example, puts 5 in hInstApp and
    // stays the last error.
    auto fail = [info](DWORD error) {
        info->hInstApp = HandleFromValue<HINSTANCE>(static_cast<DWORD>(ShellErrorFor(error)));
        SetLastError(error);
        return FALSE;
    };
    // A null or empty verb means open. A refused verb is journaled here because
    // StartDeviceProgram, which journals failed starts, is not reached.
    if (info->lpVerb && *info->lpVerb && !FileNamesEqual(WideView(info->lpVerb), u"open")) {
        JournalWrite("process-failed", {{"path", info->lpFile}, {"verb", info->lpVerb},
                                        {"error", static_cast<unsigned>(ERROR_NO_ASSOCIATION)}});
        return fail(ERROR_NO_ASSOCIATION);
    }
    if (!info->lpFile || !*info->lpFile) return fail(ERROR_FILE_NOT_FOUND);
    DWORD error = 0;
    auto child = StartDeviceProgram(WideView(info->lpFile), std::u16string(WideView(info->lpParameters)), &error);
    // Both codes give SE_ERR_NOASSOC in hInstApp; the change matters for the last error, which
    // then names the missing association.
    if (!child) return fail(error == ERROR_BAD_EXE_FORMAT ? ERROR_NO_ASSOCIATION : error);
    // Success is any value above 32.
    info->hInstApp = HandleFromValue<HINSTANCE>(42);
    // Without the flag no handle is made, so the caller has nothing to close.
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS) info->hProcess = AddKernelObject(std::make_shared<ProcessObject>(child));
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
