// Loading a key map file of the Languages folder into the window's key map.
#include <stdlib.h>
#include <string.h>

#include <mutex>

#include <windows.h>

#include "foundation/trace_log.h"
#include "keyboard/files/key_map_loader.h"
#include "keyboard/files/keyboard_settings.h"
#include <windows.h>

namespace {

// The whole file, or null; a short read fails.
BYTE* ReadMapFile(const WCHAR* path, DWORD* size) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    BYTE* bytes = nullptr;
    DWORD fileSize = GetFileSize(file, nullptr);
    if (fileSize != INVALID_FILE_SIZE) bytes = static_cast<BYTE*>(malloc(static_cast<size_t>(fileSize) + 2));
    DWORD read = 0;
    if (bytes && (!ReadFile(file, bytes, fileSize, &read, nullptr) || read != fileSize)) {
        free(bytes);
        bytes = nullptr;
    }
    CloseHandle(file);
    if (bytes) {
        bytes[fileSize] = 0;
        bytes[fileSize + 1] = 0;
        *size = fileSize;
    }
    return bytes;
}

// The last few map files read, each kept while nothing in its folder was
// named or written since: a switch back to a mode parses the bytes again
// without opening the file. A folder that cannot be watched keeps nothing.
struct KeptMapFile {
    WCHAR path[MAX_PATH];
    BYTE* bytes;
    DWORD size;
    HANDLE folderChanges;
};

enum { kKeptMapFiles = 3 };

struct KeptMapFiles {
    KeptMapFile files[kKeptMapFiles] = {};
    int next = 0;
    std::mutex lock;

    ~KeptMapFiles() {
        for (KeptMapFile& f : files) Forget(&f);
    }
    static void Forget(KeptMapFile* f) {
        free(f->bytes);
        if (f->folderChanges) FindCloseChangeNotification(f->folderChanges);
        *f = KeptMapFile{};
    }
};

KeptMapFiles& Kept() {
    static KeptMapFiles kept;
    return kept;
}

// A watch on the names and writes of the folder that holds path; null when
// there is none.
HANDLE WatchFolderOf(const WCHAR* path) {
    WCHAR folder[MAX_PATH];
    const size_t length = wcslen(path);
    if (length >= MAX_PATH) return nullptr;
    size_t cut = length;
    while (cut > 0 && path[cut - 1] != u'\\') --cut;
    if (cut < 2) return nullptr;
    memcpy(folder, path, (cut - 1) * sizeof(WCHAR));
    folder[cut - 1] = 0;
    HANDLE watch = FindFirstChangeNotificationW(folder, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
    return watch == INVALID_HANDLE_VALUE ? nullptr : watch;
}

// A copy of the map file's bytes (two zero bytes after them), from the kept
// ones when the file cannot have changed; null when it cannot be read.
BYTE* ReadKeptMapFile(const WCHAR* path, DWORD* size) {
    KeptMapFiles& kept = Kept();
    std::lock_guard guard(kept.lock);
    KeptMapFile* slot = nullptr;
    for (KeptMapFile& f : kept.files)
        if (f.bytes && wcscmp(f.path, path) == 0) slot = &f;
    if (slot && WaitForSingleObject(slot->folderChanges, 0) == WAIT_OBJECT_0) {
        KeptMapFiles::Forget(slot);
        slot = nullptr;
    }
    if (!slot) {
        // The watch comes first: a change after the read is seen next time.
        HANDLE watch = wcslen(path) < MAX_PATH ? WatchFolderOf(path) : nullptr;
        DWORD read = 0;
        BYTE* bytes = ReadMapFile(path, &read);
        if (!bytes || !watch) {
            if (watch) FindCloseChangeNotification(watch);
            if (bytes) *size = read;
            return bytes;
        }
        slot = &kept.files[kept.next];
        kept.next = (kept.next + 1) % kKeptMapFiles;
        KeptMapFiles::Forget(slot);
        memcpy(slot->path, path, (wcslen(path) + 1) * sizeof(WCHAR));
        slot->bytes = bytes;
        slot->size = read;
        slot->folderChanges = watch;
    }
    BYTE* copy = static_cast<BYTE*>(malloc(static_cast<size_t>(slot->size) + 2));
    if (!copy) return nullptr;
    memcpy(copy, slot->bytes, static_cast<size_t>(slot->size) + 2);
    *size = slot->size;
    return copy;
}

}  // namespace

int LoadKeyMapFile(KeyMap* keyMap, const WCHAR* path, const WCHAR* name, BOOL clearAll) {
    SetDefaultKeyCodes(keyMap, clearAll);
    TraceMessage(u"Loading key map %s\n", path);
    DWORD size = 0;
    BYTE* bytes = ReadKeptMapFile(path, &size);
    if (!bytes) return 0;
    TraceMessage(u"Filling key map %s\n", name);
    int result = ParseKeyMapBytes(keyMap, bytes, size);
    free(bytes);
    return result;
}

int LoadKeyMap(KeyMap* keyMap, const WCHAR* name, BOOL clearAll) {
    if (!name) name = u"";
    // NAME.map; a name too long for a path names no file.
    WCHAR fileName[MAX_PATH];
    WCHAR path[MAX_PATH];
    const size_t nameLength = wcslen(name);
    const WCHAR extension[] = u".map";
    const bool fits = nameLength + sizeof extension / sizeof extension[0] <= MAX_PATH;
    if (fits) {
        memcpy(fileName, name, nameLength * sizeof(WCHAR));
        memcpy(fileName + nameLength, extension, sizeof extension);
    }
    if (!fits || !GetLanguageFilePath(path, fileName)) {
        SetDefaultKeyCodes(keyMap, clearAll);
        return 0;
    }
    return LoadKeyMapFile(keyMap, path, name, clearAll);
}
