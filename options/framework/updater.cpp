/*
 * Starts an external program with a command line built from the caller's values. The search tries
 * the folder of the running module first and a fixed path second, and the launch goes ahead only
 * with a path that exists. The system is told to show no error box, so the caller learns of a
 * failure only from the false result.
 */
#include "options/framework/updater.h"

#include <new>

#include "options/framework/program_state.h"
#include "options/framework/resource_module.h"

namespace {

bool FileExists(const WCHAR* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

bool FindUpdater(WCHAR (&path)[MAX_PATH]) {
    if (GetModuleFileNameW(programInstance, path, MAX_PATH) > 0) {
        WCHAR* name = wcsrchr(path, u'\\');
        // The name is overwritten in place, so the room is counted from after the last backslash;
        // if it is too small, the fixed path is tried.
        if (name && SUCCEEDED(StringCchCopyW(name + 1, static_cast<size_t>(path + MAX_PATH - (name + 1)),
                                             u"ZUpdate.exe")) &&
            FileExists(path))
            return true;
    }
    StringCchCopyW(path, MAX_PATH, u"\\Windows\\ZUpdate.exe");
    return FileExists(path);
}

}  // namespace

const WCHAR* UpdaterLanguage() { return IsResourceModuleLoaded() ? u"MUI" : u"English"; }

bool LaunchUpdater(const WCHAR* applicationName, const WCHAR* languageText, int version, bool skins) {
    if (!applicationName || !languageText || version <= 0) return false;
    WCHAR path[MAX_PATH];
    if (!FindUpdater(path)) return false;
    // Fixed text takes 31 characters, the version at most 10, " -skins" 7 and the terminator 1:
    // 49, within the 64.
    const size_t capacity = wcslen(applicationName) + wcslen(languageText) + 64;
    WCHAR* arguments = new (std::nothrow) WCHAR[capacity];
    if (!arguments) return false;
    StringCchPrintfW(arguments, capacity, u"-app=%s -lang=%s -version=%i -showall", applicationName, languageText,
                     version);
    if (skins) StringCchCatW(arguments, capacity, u" -skins");
    SHELLEXECUTEINFO info = {};
    info.cbSize = 60;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpFile = path;
    info.lpParameters = arguments;
    info.nShow = SW_SHOWNORMAL;
    info.hInstApp = programInstance;
    const BOOL started = ShellExecuteEx(&info);
    delete[] arguments;
    return started != FALSE;
}
