/*
 * Creates, finds and deletes the keyboard's start-up shortcut by writing the link file directly as
 * text. Each operation asks GetStartupShortcutPath for the path anew, so they all act on the same
 * file.
 */
#include "options/pages/startup_shortcut.h"

namespace {

// The shell's shortcut text: character count, '#', the command.
const char kShortcutText[] = "21#\"\\Windows\\ZKbdInit.exe\"";
// Leaves out the terminating zero, which must not end up in the file.
constexpr DWORD kShortcutBytes = sizeof(kShortcutText) - 1;

}  // namespace

void GetStartupShortcutPath(WCHAR* path) {
    path[0] = 0;
    // If the shell gives no folder, the fixed path is used, so callers always get a file name.
    if (!SHGetSpecialFolderPath(nullptr, path, CSIDL_STARTUP, TRUE) || !path[0])
        StringCchCopyW(path, MAX_PATH, u"\\Windows\\StartUp");
    StringCchCatW(path, MAX_PATH, u"\\ZKbdInit.lnk");
}

BOOL StartupShortcutExists() {
    WCHAR path[MAX_PATH];
    GetStartupShortcutPath(path);
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

BOOL CreateStartupShortcut() {
    WCHAR path[MAX_PATH];
    GetStartupShortcutPath(path);
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    DWORD written = 0;
    // A short write, for instance on full storage, counts as failure too.
    const BOOL ok = WriteFile(file, kShortcutText, kShortcutBytes, &written, nullptr) && written == kShortcutBytes;
    CloseHandle(file);
    return ok;
}

BOOL DeleteStartupShortcut() {
    WCHAR path[MAX_PATH];
    GetStartupShortcutPath(path);
    return DeleteFileW(path);
}
