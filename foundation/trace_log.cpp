#include "foundation/trace_log.h"

#include <atomic>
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
    static std::atomic<bool> found{false};
    if (!found.load(std::memory_order_acquire)) {
        std::lock_guard guard(cacheLock);
        if (!cached[0]) DefaultTracePath(cached);
        if (cached[0]) found.store(true, std::memory_order_release);
    }
    std::memcpy(path, cached, sizeof(cached));
}

// The trace file stays open between lines, one per module and process:
// opening it again for every line cost the path's lookup, the open with its
// sharing checks and the close, ten times the line's own write. Every line
// is still one whole write, made at the end of the file however many others
// append to it, and in the file when the call returns. The handle lets every
// other process of the device read, write and delete the trace; a trace
// deleted (or replaced) while open is noticed by its links and opened anew
// at its path. The links are looked at only after a name in the trace's
// folder changed: asking the file on every line cost more than the line's
// write. Guarded by writerLock.
struct KeptTrace {
    WCHAR path[MAX_PATH] = {};
    HANDLE file = nullptr;
    // Signalled when a name in the trace's folder changed; null when the
    // folder cannot be watched, and then the links are asked every line.
    HANDLE folderChanges = nullptr;
    // The file's size as this module knows it: asked of the file at the
    // open, every kLinesBetweenLooks lines and before a line that would not
    // fit, and counted on with this module's own lines in between (asking
    // before every line cost as much as the line's write). Lines another
    // process appends meanwhile are seen at the next look, so the trace
    // passes its limit by at most that many of this module's lines.
    unsigned long long size = 0;
    unsigned int linesSinceLook = 0;
    static constexpr unsigned int kLinesBetweenLooks = 32;

    void LookAtSize() {
        DWORD high = 0;
        DWORD low = GetFileSize(file, &high);
        if (low != INVALID_FILE_SIZE || GetLastError() == NO_ERROR)
            size = (static_cast<unsigned long long>(high) << 32) + low;
        linesSinceLook = 0;
    }

    void Drop() {
        if (file) CloseHandle(file);
        if (folderChanges) FindCloseChangeNotification(folderChanges);
        file = nullptr;
        folderChanges = nullptr;
        size = 0;
        linesSinceLook = 0;
        path[0] = 0;
    }
    ~KeptTrace() { Drop(); }
};

KeptTrace& Kept() {
    static KeptTrace kept;
    return kept;
}

// Whether the kept file may have lost its name since the last line.
bool MayBeGone(KeptTrace& kept) {
    if (kept.folderChanges) {
        if (WaitForSingleObject(kept.folderChanges, 0) != WAIT_OBJECT_0) return false;
        // Rearmed first: a change after the look below is seen next time.
        FindNextChangeNotification(kept.folderChanges);
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(kept.file, &info) || info.nNumberOfLinks == 0) return true;
    // Another process that found the trace full moved it aside: the kept
    // file is the older one now, and the path names a new trace.
    HANDLE atPath = CreateFileW(kept.path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (atPath == INVALID_HANDLE_VALUE) return true;
    BY_HANDLE_FILE_INFORMATION current;
    bool same = GetFileInformationByHandle(atPath, &current) &&
                current.dwVolumeSerialNumber == info.dwVolumeSerialNumber &&
                current.nFileIndexHigh == info.nFileIndexHigh && current.nFileIndexLow == info.nFileIndexLow;
    CloseHandle(atPath);
    return !same;
}

// Watches the folder of path, before the file is opened, so that no
// deletion after the open goes unseen.
HANDLE WatchFolderOf(const WCHAR (&path)[MAX_PATH]) {
    WCHAR folder[MAX_PATH];
    int cut = -1;
    for (int i = 0; i < MAX_PATH && path[i]; ++i)
        if (path[i] == u'\\') cut = i;
    if (cut < 0) return nullptr;
    std::memcpy(folder, path, static_cast<size_t>(cut) * sizeof(WCHAR));
    folder[cut] = 0;
    if (cut == 0) folder[0] = u'\\', folder[1] = 0;
    HANDLE watch = FindFirstChangeNotificationW(folder, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME);
    return watch == INVALID_HANDLE_VALUE ? nullptr : watch;
}

// Opens path as the module's kept trace, started empty when asked.
HANDLE OpenKeptTrace(const WCHAR (&path)[MAX_PATH], DWORD disposition) {
    KeptTrace& kept = Kept();
    kept.Drop();
    kept.folderChanges = WatchFolderOf(path);
    HANDLE opened = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        kept.Drop();
        return nullptr;
    }
    kept.file = opened;
    kept.LookAtSize();
    std::memcpy(kept.path, path, sizeof kept.path);
    return opened;
}

// The kept handle of path, opened (or opened anew) when needed; null when
// the trace cannot be opened.
HANDLE KeptTraceFile(const WCHAR (&path)[MAX_PATH]) {
    KeptTrace& kept = Kept();
    // Both paths are zero after their end.
    if (kept.file && std::memcmp(kept.path, path, sizeof kept.path) == 0 && !MayBeGone(kept)) return kept.file;
    return OpenKeptTrace(path, OPEN_ALWAYS);
}

// "%d:" of the tick count into line; its length.
int WriteStamp(char* line, int tick) {
    char digits[12];
    int n = 0;
    unsigned int value = tick < 0 ? 0u - static_cast<unsigned int>(tick) : static_cast<unsigned int>(tick);
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    int length = 0;
    if (tick < 0) line[length++] = '-';
    while (n) line[length++] = digits[--n];
    line[length++] = ':';
    return length;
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
    HANDLE opened = KeptTraceFile(path);
    if (!opened) {
        writerLock.unlock();
        lock.unlock();
        return;
    }
    file = opened;
}

void TraceLog::Close() {
    if (!file) return;
    // The handle stays with the module for the next line.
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
        int length = WriteStamp(line, static_cast<int>(GetTickCount()));
        if (message && message[0]) {
            // Plain ASCII is the same in the device's code page; the first
            // other character sends the rest through the conversion.
            int wideLength = 0;
            while (message[wideLength] && message[wideLength] < 0x80 && wideLength < static_cast<int>(kLongestMessage))
                line[length + wideLength] = static_cast<char>(message[wideLength]), ++wideLength;
            length += wideLength;
            const WCHAR* rest = message + wideLength;
            int restLength = 0;
            while (rest[restLength] && wideLength + restLength < static_cast<int>(kLongestMessage)) ++restLength;
            if (restLength > 0) {
                int converted =
                    WideCharToMultiByte(CP_ACP, 0, rest, restLength, line + length, 2047 - wideLength, nullptr, nullptr);
                if (converted > 0) length += converted;
            }
        }
        line[length++] = '\n';
        if (!Fits(static_cast<DWORD>(length))) StartAnew();
        DWORD written = 0;
        if (file && WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr)) {
            KeptTrace& kept = Kept();
            kept.size += written;
            if (++kept.linesSinceLook >= KeptTrace::kLinesBetweenLooks) kept.LookAtSize();
        }
    }
    if (!wasOpen) Close();
}

bool TraceLog::Fits(DWORD lineLength) const {
    KeptTrace& kept = Kept();
    // A line that would not fit by the count is checked against the file:
    // the trace is moved aside only when it is full.
    if (kept.size + lineLength > kLargestFile && kept.linesSinceLook > 0) kept.LookAtSize();
    // A trace that is empty takes any line.
    return kept.size == 0 || kept.size + lineLength <= kLargestFile;
}

void TraceLog::StartAnew() {
    // The kept handle is let go before the rename, and the new trace is
    // kept in its place; other processes see the rename in the folder and
    // open the new trace for their next line.
    Kept().Drop();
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
    HANDLE opened = OpenKeptTrace(path, CREATE_ALWAYS);
    if (!opened) {
        writerLock.unlock();
        lock.unlock();
        return;
    }
    file = opened;
}
