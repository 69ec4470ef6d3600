#include "foundation/trace_log.h"

#include <cstdio>
#include <cstring>

#include <windows.h>

namespace {

// One writer of this module at a time: a second open of the trace file
// would be refused while another thread holds it, and its line lost. A
// thread that traces while its own log is open is not stopped by itself.
std::recursive_mutex writerLock;

// Any address inside this module names the module that holds the code.
void ModuleAnchor() {}

// The module's path with the text after the last dot of its file name
// replaced by "log"; empty when it does not fit.
void DefaultTracePath(WCHAR* path) {
    path[0] = 0;
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ModuleAnchor), &module);
    WCHAR modulePath[MAX_PATH];
    DWORD length = GetModuleFileNameW(module, modulePath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    DWORD stem = length;
    DWORD nameStart = length;
    while (nameStart > 0 && modulePath[nameStart - 1] != u'\\') --nameStart;
    while (stem > nameStart && modulePath[stem - 1] != u'.') --stem;
    if (stem == nameStart) {
        // No dot in the name: ".log" is appended.
        stem = length + 1;
        if (stem + 3 >= MAX_PATH) return;
        modulePath[length] = u'.';
    } else if (stem + 3 >= MAX_PATH) {
        return;
    }
    std::memcpy(modulePath + stem, u"log", 4 * sizeof(WCHAR));
    std::memcpy(path, modulePath, (stem + 4) * sizeof(WCHAR));
}

// The trace file's path, worked out once per load of the module: the
// module's path cannot change while it is loaded. A path that could not be
// found is looked for again by the next line.
void CachedTracePath(WCHAR* path) {
    static std::mutex cacheLock;
    static WCHAR cached[MAX_PATH];
    std::lock_guard guard(cacheLock);
    if (!cached[0]) DefaultTracePath(cached);
    std::memcpy(path, cached, sizeof(cached));
}

}  // namespace

TraceLog::TraceLog() : path{}, file(nullptr) { CachedTracePath(path); }

TraceLog::TraceLog(const WCHAR* tracePath) : path{}, file(nullptr) {
    size_t length = 0;
    if (tracePath)
        while (tracePath[length]) ++length;
    if (length < MAX_PATH) std::memcpy(path, tracePath ? tracePath : u"", length * sizeof(WCHAR));
}

TraceLog::~TraceLog() { Close(); }

void TraceLog::Open() {
    if (file) Close();
    lock.lock();
    if (!path[0]) {
        lock.unlock();
        return;
    }
    writerLock.lock();
    // Append to a trace that exists, else start it: one open that does
    // both, where asking for the attributes first would look the path up
    // twice.
    HANDLE opened = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened != INVALID_HANDLE_VALUE && GetLastError() == ERROR_ALREADY_EXISTS &&
        SetFilePointer(opened, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER) {
        CloseHandle(opened);
        opened = INVALID_HANDLE_VALUE;
    }
    if (opened == INVALID_HANDLE_VALUE) {
        writerLock.unlock();
        lock.unlock();
        return;
    }
    file = opened;
}

void TraceLog::Close() {
    if (!file) return;
    CloseHandle(file);
    writerLock.unlock();
    lock.unlock();
    file = nullptr;
}

void TraceLog::Write(const WCHAR* message) {
    bool wasOpen = file != nullptr;
    if (!wasOpen) Open();
    if (file) {
        // The whole line goes out in one write: the stamp, the message in
        // the device's 8-bit code page (at most 2047 bytes), the line feed.
        char line[16 + 2048];
        int stamp = std::snprintf(line, 16, "%d:", static_cast<int>(GetTickCount()));
        int length = stamp > 0 ? stamp : 0;
        if (message && message[0]) {
            int wideLength = 0;
            while (message[wideLength] && wideLength < static_cast<int>(kLongestMessage)) ++wideLength;
            int converted = WideCharToMultiByte(CP_ACP, 0, message, wideLength, line + length, 2047, nullptr, nullptr);
            if (converted > 0) length += converted;
        }
        line[length++] = '\n';
        if (!Fits(static_cast<DWORD>(length))) StartAnew();
        DWORD written = 0;
        if (file) WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
    }
    if (!wasOpen) Close();
}

bool TraceLog::Fits(DWORD lineLength) const {
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return true;
    unsigned long long total = (static_cast<unsigned long long>(high) << 32) + size;
    // A trace that is empty takes any line.
    return total == 0 || total + lineLength <= kLargestFile;
}

void TraceLog::StartAnew() {
    CloseHandle(file);
    file = nullptr;
    size_t length = 0;
    while (path[length]) ++length;
    WCHAR older[MAX_PATH + 4];
    std::memcpy(older, path, length * sizeof(WCHAR));
    std::memcpy(older + length, u".old", 5 * sizeof(WCHAR));
    DeleteFileW(older);
    MoveFileW(path, older);
    // When the trace could not be moved aside it is started again empty:
    // a device with little storage keeps the limit either way.
    HANDLE opened =
        CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        writerLock.unlock();
        lock.unlock();
        return;
    }
    file = opened;
}
