/*
 * Wraps the shell's input panel and help viewer. Whether the panel is up is derived from the
 * visible desktop, not from a flag: on a screen 320 high, a bottom edge of 240 means up and 320
 * means down.
 */
#include "options/framework/shell_services.h"

#include <sip.h>

#include <new>

namespace {

bool ReadSipInfo(SIPINFO* info) {
    *info = {};
    info->cbSize = sizeof(*info);
    return SHSipInfo(SPI_GETSIPINFO, 0, info, 0) != FALSE;
}

}  // namespace

BOOL IsSipUp() {
    SIPINFO info;
    return ReadSipInfo(&info) && info.rcVisibleDesktop.bottom != GetSystemMetrics(SM_CYSCREEN);
}

void SetSipVisible(HWND window, BOOL show) {
    SIPINFO info;
    if (!ReadSipInfo(&info)) return;
    const bool reachesBottom = info.rcVisibleDesktop.bottom == GetSystemMetrics(SM_CYSCREEN);
    if (show) {
        if (!reachesBottom) return;
        info.fdwFlags |= SIPF_ON;
        // Writes back the record just read with one flag added, so its other settings stay as they
        // were.
        SHSipInfo(SPI_SETSIPINFO, 0, &info, 0);
    } else if (!reachesBottom) {
        SHSipPreference(window, SIP_FORCEDOWN);
    }
}

BOOL LaunchHelp(const WCHAR* helpFile, const WCHAR* topic) {
    if (!helpFile || !helpFile[0]) return FALSE;
    if (!topic || !topic[0]) topic = u"Main_Contents";
    // "file:", "#" and the terminator take 7 characters; 8 leaves one spare.
    const size_t capacity = wcslen(helpFile) + wcslen(topic) + 8;
    WCHAR* commandLine = new (std::nothrow) WCHAR[capacity];
    if (!commandLine) return FALSE;
    StringCchPrintfW(commandLine, capacity, u"file:%s#%s", helpFile, topic);
    PROCESS_INFORMATION process = {};
    const BOOL started =
        CreateProcessW(u"PegHelp.exe", commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process);
    delete[] commandLine;
    if (started) {
        // Closing the handles does not end the viewer; it only gives up this program's hold on it.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return started;
}
