#include "keyboard/files/skin_package.h"

#include <cstdlib>
#include <new>

#include "keyboard/files/skin_text.h"
#include <windows.h>

namespace {

enum { kHeaderSize = 7, kRecordSize = 14 };

DWORD ReadLe32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

WORD ReadLe16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// Compares a terminated name with a name field read from the package. The
// field ends at its first zero character or at its last whole code unit, so a
// field without its terminator is never read past its end.
bool NameMatches(const WCHAR* name, const BYTE* field, WORD fieldBytes) {
    int units = fieldBytes / 2;
    int i = 0;
    for (; i < units; ++i) {
        WCHAR unit = ReadLe16(field + 2 * i);
        if (unit == 0) break;
        if (name[i] == 0 || FoldWide(name[i]) != FoldWide(unit)) return false;
    }
    return name[i] == 0;
}

bool SeekTo(HANDLE file, ULONGLONG offset) {
    LONG high = static_cast<LONG>(offset >> 32);
    DWORD low = SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN);
    return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
}

bool ReadExactly(HANDLE file, void* buffer, DWORD size) {
    DWORD read = 0;
    return ReadFile(file, buffer, size, &read, nullptr) && read == size;
}

}  // namespace

SkinPackage::SkinPackage() : file(nullptr), directory(nullptr), path{}, count(0), openError(kPackageOpened) {}

SkinPackage::~SkinPackage() { Close(); }

const char* SkinPackageErrorText(SkinPackageError error) {
    switch (error) {
        case kPackageOpened: return "opened";
        case kPackagePathTooLong: return "the path is too long";
        case kPackageUnreadable: return "the file cannot be opened";
        case kPackageBadHeader: return "bad header (not a version 1 ZP# package)";
        case kPackageNoDirectory: return "its directory cannot be read";
        case kPackageFailedBefore: return "an earlier open of it failed";
    }
    return "unknown error";
}

BOOL SkinPackage::Open(const WCHAR* packagePath) {
    if (file == INVALID_HANDLE_VALUE) {
        openError = kPackageFailedBefore;
        return 0;
    }
    if (file) return 1;
    // A path that does not fit is not cut short: that would name another file.
    if (!CopyWide(path, MAX_PATH, packagePath)) return FailOpen(kPackagePathTooLong);
    file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE || file == nullptr) {
        file = nullptr;
        return FailOpen(kPackageUnreadable);
    }
    BYTE header[kHeaderSize];
    if (!ReadExactly(file, header, kHeaderSize) || header[0] != 'Z' || header[1] != 'P' || header[2] != '#' ||
        header[3] != 1)
        return FailOpen(kPackageBadHeader);
    if (!ReadDirectory(ReadLe16(header + 5))) return FailOpen(kPackageNoDirectory);
    openError = kPackageOpened;
    return 1;
}

BOOL SkinPackage::FailOpen(SkinPackageError error) {
    Close();
    file = INVALID_HANDLE_VALUE;
    openError = error;
    return 0;
}

// Reads the member records. A record cut short ends the directory: nothing
// after it can be read. A record whose name or data would reach past the end
// of the package file is damaged: it is skipped before anything is allocated
// for it, so that a member cut short is never read, and the next record is
// looked for where its data would end, as for any other record.
BOOL SkinPackage::ReadDirectory(DWORD entryCount) {
    DWORD sizeHigh = 0;
    DWORD sizeLow = GetFileSize(file, &sizeHigh);
    if (sizeLow == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return 0;
    ULONGLONG fileSize = (static_cast<ULONGLONG>(sizeHigh) << 32) | sizeLow;
    // No more records can be complete than fit behind the header.
    ULONGLONG fitting = fileSize > kHeaderSize ? (fileSize - kHeaderSize) / kRecordSize : 0;
    DWORD capacity = entryCount < fitting ? entryCount : static_cast<DWORD>(fitting);
    if (capacity > 0) {
        directory = new (std::nothrow) PackageEntry[capacity];
        if (!directory) return 0;
    }
    ULONGLONG position = kHeaderSize;
    for (DWORD n = 0; n < entryCount && static_cast<DWORD>(count) < capacity; ++n) {
        BYTE record[kRecordSize];
        if (!ReadExactly(file, record, kRecordSize)) break;
        PackageEntry entry{ReadLe32(record), ReadLe32(record + 4), ReadLe32(record + 8), ReadLe16(record + 12),
                           nullptr};
        position += kRecordSize;
        ULONGLONG dataEnd = static_cast<ULONGLONG>(entry.dataOffset) + entry.dataSize;
        // Data that ends past the file leaves no room for a further record.
        if (dataEnd > fileSize) break;
        if (position + entry.nameLength <= fileSize) {
            entry.name = new (std::nothrow) BYTE[entry.nameLength > 0 ? entry.nameLength : 1];
            if (!entry.name) break;
            if (entry.nameLength > 0 && !ReadExactly(file, entry.name, entry.nameLength)) {
                delete[] entry.name;
                break;
            }
            directory[count++] = entry;
        }
        if (!SeekTo(file, dataEnd)) break;
        position = dataEnd;
    }
    return 1;
}

int SkinPackage::Find(const WCHAR* name) const {
    DWORD h = PackageNameHash(name);
    if (count == 0) return -1;
    if (count == 1) return directory[0].nameHash == h ? 0 : -1;
    int lo = 0;
    int hi = count - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        if (h < directory[mid].nameHash) {
            hi = mid - 1;
        } else if (h > directory[mid].nameHash) {
            lo = mid + 1;
        } else {
            int first = mid;
            while (first > 0 && directory[first - 1].nameHash == h) --first;
            int last = mid;
            while (last < count - 1 && directory[last + 1].nameHash == h) ++last;
            if (first == last) return first;
            for (int i = first; i <= last; ++i) {
                if (NameMatches(name, directory[i].name, directory[i].nameLength)) return i;
            }
            return -1;
        }
    }
    return -1;
}

BOOL SkinPackage::GetEntrySize(const WCHAR* name, DWORD* size) const {
    int index = Find(name);
    if (index < 0) return 0;
    if (size) *size = directory[index].dataSize;
    return 1;
}

BYTE* SkinPackage::ReadEntry(const WCHAR* name, DWORD* size) {
    if (!file || file == INVALID_HANDLE_VALUE) return nullptr;
    int index = Find(name);
    if (index < 0) return nullptr;
    return ReadEntryAt(index, size);
}

BYTE* SkinPackage::ReadEntryAt(int index, DWORD* size) {
    if (!file || file == INVALID_HANDLE_VALUE || index < 0 || index >= count) return nullptr;
    const PackageEntry& entry = directory[index];
    if (size) *size = entry.dataSize;
    BYTE* buffer = static_cast<BYTE*>(std::malloc(static_cast<SIZE_T>(entry.dataSize) + 1));
    if (!buffer) return nullptr;
    if (!SeekTo(file, entry.dataOffset) || (entry.dataSize > 0 && !ReadExactly(file, buffer, entry.dataSize))) {
        std::free(buffer);
        return nullptr;
    }
    buffer[entry.dataSize] = 0;
    return buffer;
}

void SkinPackage::Close() {
    if (file && file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        file = nullptr;
    }
    for (int i = 0; i < count; ++i) delete[] directory[i].name;
    delete[] directory;
    directory = nullptr;
    count = 0;
}
