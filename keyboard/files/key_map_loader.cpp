// Loading a key map file of the Languages folder into the window's key map.
#include <stdlib.h>
#include <string.h>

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

}  // namespace

int LoadKeyMapFile(KeyMap* keyMap, const WCHAR* path, const WCHAR* name, BOOL clearAll) {
    SetDefaultKeyCodes(keyMap, clearAll);
    TraceMessage(u"Loading key map %s\n", path);
    DWORD size = 0;
    BYTE* bytes = ReadMapFile(path, &size);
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
