/*
 * Loads a BMP file as a 24-bit bitmap: the file is read whole into memory, decoded to an image and
 * turned into a DIB. An error code is set here only when decoding fails.
 */
#include "platform/gdi/shell_dib.h"

#include <vector>

#include "platform/gdi/bitmap_pixels.h"
#include "platform/gdi/dib_reader.h"
#include "platform/base/handles.h"
#include "platform/base/lasterror.h"
#include "platform/fs/file.h"

namespace {

constexpr DWORD kMaxBmpFile = 64u * 1024u * 1024u;

bool ReadWholeFile(LPCWSTR path, std::vector<std::uint8_t>& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD size = GetFileSize(file, nullptr);
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    bool ok = size != INVALID_FILE_SIZE && size <= kMaxBmpFile;
    if (ok) {
        bytes.resize(size);
        DWORD read = 0;
        // An empty file needs no read, and a short read counts as failure.
        ok = size == 0 || (ReadFile(file, bytes.data(), size, &read, nullptr) && read == size);
    }
    CloseHandle(file);
    return ok;
}

}  // namespace

HBITMAP SHLoadDIBitmap(LPCWSTR devicePath) {
    if (!devicePath) return nullptr;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(devicePath, bytes)) return nullptr;
    auto image = platform::DecodeBmpFile(bytes);
    if (!image) {
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    return platform::CreateDibFromImage(*image, 24);
}
