// The device file system: files, find, move, copy, delete, attributes.
//
// Paths are device paths such as "\Program Files\X\Y.txt": "\" and "/" both
// separate, every path starts at the root (the device has no current
// folder), names are found whatever their case, and "." and ".." are not
// names. Every call sets the error code (GetLastError) when it fails.
#pragma once

#include "../base/types.h"

using PLONG = LONG*;

// ---- access, sharing, creation ----------------------------------------------
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

// The one specific right taken apart from the generic ones: a handle opened
// with it (and without GENERIC_WRITE) writes every block at the end of the
// file, wherever its file pointer stands, even while other handles append.
#define FILE_APPEND_DATA 0x00000004u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

// Accepted and without effect here: the host decides about caching.
#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

#define FILE_BEGIN 0u
#define FILE_CURRENT 1u
#define FILE_END 2u
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu

// Error codes of this section that the core list does not hold.
#ifndef ERROR_NOT_SAME_DEVICE
#define ERROR_NOT_SAME_DEVICE 17L
#endif
#ifndef ERROR_GEN_FAILURE
#define ERROR_GEN_FAILURE 31L
#endif
#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif

// Asynchronous I/O does not exist on the device; the record is here for the
// signatures of ReadFile and WriteFile, which want it null.
struct OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

// What find-first/next report for each entry.
struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    WCHAR cFileName[MAX_PATH];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;
using WIN32_FIND_DATA = WIN32_FIND_DATAW;
using LPWIN32_FIND_DATA = WIN32_FIND_DATAW*;

// ---- files -----------------------------------------------------------------
// INVALID_HANDLE_VALUE on failure. OPEN_ALWAYS and CREATE_ALWAYS set
// ERROR_ALREADY_EXISTS when the file was there, else 0.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
// At the end of the file ReadFile succeeds with 0 bytes.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped);
// Returns the low part of the new position (and the high part through
// distanceToMoveHigh when given); INVALID_SET_FILE_POINTER on failure. On
// success the error code is cleared, so a low part of 0xFFFFFFFF can be told
// from a failure.
DWORD SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh, DWORD moveMethod);
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);

// What GetFileInformationByHandle tells of an open file. The attributes are
// those the host shows (read-only, folder), not the hidden, system and
// archive marks that the folder's store keeps beside a name; the creation
// time is that of the last write (the store keeps it by name, and the
// handle may have lost its name). A file whose name was deleted while it
// was open has no links left.
struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
    DWORD dwOID;
};
using LPBY_HANDLE_FILE_INFORMATION = BY_HANDLE_FILE_INFORMATION*;
BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);

// ---- attributes --------------------------------------------------------------
DWORD GetFileAttributesW(LPCWSTR fileName);
BOOL SetFileAttributesW(LPCWSTR fileName, DWORD fileAttributes);

// ---- find ----------------------------------------------------------------------
// The last component of the path is a pattern ("*", "?"); the results never
// hold "." or "..". ERROR_FILE_NOT_FOUND when nothing matches.
HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData);
BOOL FindClose(HANDLE findFile);

// ---- change notification ---------------------------------------------------------
#define FILE_NOTIFY_CHANGE_FILE_NAME 0x00000001u
#define FILE_NOTIFY_CHANGE_LAST_WRITE 0x00000010u
// A handle that WaitForSingleObject finds signalled once an entry of the
// folder was created, renamed or deleted (FILE_NOTIFY_CHANGE_FILE_NAME) or
// written (FILE_NOTIFY_CHANGE_LAST_WRITE), or the folder itself was renamed
// or deleted; other filters and the subtree are not kept. It stays
// signalled until FindNextChangeNotification.
HANDLE FindFirstChangeNotificationW(LPCWSTR pathName, BOOL watchSubtree, DWORD notifyFilter);
BOOL FindNextChangeNotification(HANDLE changeHandle);
BOOL FindCloseChangeNotification(HANDLE changeHandle);

// ---- names and folders -----------------------------------------------------------
// Fails with ERROR_ALREADY_EXISTS when the new name is taken (a change of
// case only is allowed).
BOOL MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName);
// Copies data, attributes and the time of last write. With failIfExists an
// existing target gives ERROR_FILE_EXISTS; otherwise it is replaced at once,
// never left half written.
BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists);
BOOL DeleteFileW(LPCWSTR fileName);
BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectoryW(LPCWSTR pathName);
