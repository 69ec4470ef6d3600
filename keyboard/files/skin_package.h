// A skin packed into one .zpk file: a 7-byte header, then member records
// chained through their data, in ascending order of the hash of their names.
// The directory is read whole at open; a member is fetched with one seek and
// one read while the package file stays open.
#pragma once

#include "keyboard/files/package_name_hash.h"
#include <windows.h>

struct PackageEntry {
    DWORD dataOffset;
    DWORD dataSize;
    DWORD nameHash;
    WORD nameLength;  // bytes of the name field
    BYTE* name;       // heap copy of the name field, nameLength bytes
};

// Why a package did not open: one reason each, with a text for messages.
enum SkinPackageError {
    kPackageOpened = 0,
    kPackagePathTooLong,    // the path does not fit MAX_PATH
    kPackageUnreadable,     // the file cannot be opened for reading
    kPackageBadHeader,      // shorter than the header, not "ZP#", or not version 1
    kPackageNoDirectory,    // its size unknown, or no memory for its directory
    kPackageFailedBefore,   // an open of this package failed before; it is not tried again
};
const char* SkinPackageErrorText(SkinPackageError error);

class SkinPackage {
public:
    SkinPackage();
    ~SkinPackage();
    SkinPackage(const SkinPackage&) = delete;
    SkinPackage& operator=(const SkinPackage&) = delete;

    // 1 when the package is open (also when it was already), else 0 and
    // LastOpenError says why.
    BOOL Open(const WCHAR* packagePath);
    SkinPackageError LastOpenError() const { return openError; }
    int Find(const WCHAR* name) const;
    BOOL GetEntrySize(const WCHAR* name, DWORD* size) const;
    // The member followed by one zero byte; the caller frees it with free().
    BYTE* ReadEntry(const WCHAR* name, DWORD* size);
    // The same for the member at a directory index.
    BYTE* ReadEntryAt(int index, DWORD* size);
    void Close();

    int Count() const { return count; }
    const PackageEntry& Entry(int index) const { return directory[index]; }

private:
    BOOL ReadDirectory(DWORD entryCount);
    BOOL FailOpen(SkinPackageError error);

    HANDLE file;  // null: never opened; INVALID_HANDLE_VALUE: the last open failed
    PackageEntry* directory;
    WCHAR path[MAX_PATH];
    INT count;
    SkinPackageError openError;
};
