#include "foundation/read_whole_file.h"

#include <cstdlib>

BYTE* ReadWholeFile(const WCHAR* path, DWORD* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!path) return nullptr;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    // A size that cannot be read, or that leaves no room for the two
    // terminators, cannot be held in memory.
    BYTE* buffer = nullptr;
    if (size != INVALID_FILE_SIZE && high == 0 && size <= 0x7FFFFFF0u)
        buffer = static_cast<BYTE*>(std::malloc(static_cast<size_t>(size) + 2));
    if (buffer) {
        DWORD read = 0;
        if (!ReadFile(file, buffer, size, &read, nullptr) || read > size) read = 0;
        buffer[read] = 0;
        buffer[static_cast<size_t>(size) + 1] = 0;
        if (bytesRead) *bytesRead = read;
    }
    CloseHandle(file);
    return buffer;
}
