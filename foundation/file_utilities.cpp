#include "foundation/file_utilities.h"

#include <cstring>

#include "foundation/ascii_text.h"

using foundation_detail::StartsWithIgnoringAsciiCase;

namespace {

constexpr DWORD kAllAttributes = 0xFFFFFFFFu;

bool IsDotEntry(const WCHAR* name) { return name[0] == u'.' && (!name[1] || (name[1] == u'.' && !name[2])); }

bool IsFolder(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The path with "/" as "\", runs of separators as one and no trailing
// separator, as the file system reads it.
void NormalizeSeparators(WCHAR* normal, const WCHAR* path) {
    size_t at = 0;
    for (; *path && at < MAX_PATH - 1; ++path) {
        WCHAR c = *path == u'/' ? u'\\' : *path;
        if (c == u'\\' && at > 0 && normal[at - 1] == u'\\') continue;
        normal[at++] = c;
    }
    while (at > 0 && normal[at - 1] == u'\\') --at;
    normal[at] = 0;
}

// True when both paths name the same entry.
bool IsSamePath(const WCHAR* a, const WCHAR* b) {
    WCHAR normalA[MAX_PATH];
    WCHAR normalB[MAX_PATH];
    NormalizeSeparators(normalA, a);
    NormalizeSeparators(normalB, b);
    return _wcsicmp(normalA, normalB) == 0;
}

// True when path lies inside folder.
bool IsInside(const WCHAR* path, const WCHAR* folder) {
    WCHAR normalPath[MAX_PATH];
    WCHAR normalFolder[MAX_PATH];
    NormalizeSeparators(normalPath, path);
    NormalizeSeparators(normalFolder, folder);
    size_t length = wcslen(normalFolder);
    if (wcslen(normalPath) <= length || normalPath[length] != u'\\') return false;
    return _wcsnicmp(normalPath, normalFolder, length) == 0;
}

// Moves every entry of a folder into another; 0 when any stayed behind.
int MoveContents(const WCHAR* source, const WCHAR* target) {
    DynArray listing(sizeof(WIN32_FIND_DATAW));
    int result = ListFolder(&listing, source, u"*", kAllAttributes);
    for (INT i = 0; i < listing.count; ++i) {
        const WCHAR* name = listing.At<WIN32_FIND_DATAW>(i)->cFileName;
        WCHAR from[MAX_PATH];
        WCHAR to[MAX_PATH];
        if (!JoinPath(from, source, name) || !JoinPath(to, target, name) || !MoveItem(from, to)) result = 0;
    }
    return result;
}

}  // namespace

WCHAR* JoinPath(WCHAR* destination, const WCHAR* folder, const WCHAR* name) {
    if (!folder) folder = u"";
    if (!name) name = u"";
    WCHAR separator = StartsWithIgnoringAsciiCase(folder, "http://") ? u'/' : u'\\';
    size_t folderLength = wcslen(folder);
    size_t nameLength = wcslen(name);
    bool nameStandsAlone = name[0] == separator;
    bool addSeparator = !nameStandsAlone && (folderLength == 0 || folder[folderLength - 1] != separator);
    size_t total = nameStandsAlone ? nameLength : folderLength + (addSeparator ? 1 : 0) + nameLength;
    if (total >= MAX_PATH) {
        destination[0] = 0;
        return nullptr;
    }
    // The parts are copied through a local buffer, since destination may
    // be one of them.
    WCHAR joined[MAX_PATH];
    size_t at = 0;
    if (!nameStandsAlone) {
        std::memcpy(joined, folder, folderLength * sizeof(WCHAR));
        at = folderLength;
        if (addSeparator) joined[at++] = separator;
    }
    std::memcpy(joined + at, name, nameLength * sizeof(WCHAR));
    joined[at + nameLength] = 0;
    std::memcpy(destination, joined, (total + 1) * sizeof(WCHAR));
    return destination;
}

int MoveItem(const WCHAR* source, const WCHAR* target) {
    if (!source || !target) return 0;
    // Without a source nothing can take the target's place: keep it.
    DWORD sourceAttributes = GetFileAttributesW(source);
    if (sourceAttributes == INVALID_FILE_ATTRIBUTES) return 0;
    DWORD targetAttributes = GetFileAttributesW(target);
    if (targetAttributes != INVALID_FILE_ATTRIBUTES && !IsFolder(targetAttributes) && !IsSamePath(source, target))
        DeleteFileW(target);
    if (MoveFileW(source, target)) return 1;

    if (IsFolder(sourceAttributes)) {
        // A folder cannot be moved into itself; creating the target there
        // would only leave the source fuller than before.
        if (IsInside(target, source)) return 0;
        if (!CreateDirectoryW(target, nullptr)) return 0;
        // Only a source that is really gone is a move: its entries go first,
        // and whatever could not be moved keeps the source in place.
        MoveContents(source, target);
        if (RemoveDirectoryW(source)) return 1;
        // Nothing moved: the new folder goes again (it stays when it holds
        // entries that did move).
        RemoveDirectoryW(target);
        return 0;
    }
    if (!CopyFileW(source, target, FALSE)) return 0;
    return DeleteFileW(source) ? 1 : 0;
}

int IsFolderEmpty(const WCHAR* path) {
    WCHAR pattern[MAX_PATH];
    if (!JoinPath(pattern, path, u"*")) return 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return 1;
    int empty = 1;
    do {
        if (!IsDotEntry(found.cFileName)) empty = 0;
    } while (empty && FindNextFileW(search, &found));
    FindClose(search);
    return empty;
}

int ListFolder(DynArray* listing, const WCHAR* folder, const WCHAR* pattern, DWORD mask) {
    WCHAR searchPath[MAX_PATH];
    if (!listing || !JoinPath(searchPath, folder, pattern)) return 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(searchPath, &found);
    if (search == INVALID_HANDLE_VALUE) return 1;
    int result = 1;
    do {
        if (IsDotEntry(found.cFileName)) continue;
        if (mask != kAllAttributes && !(found.dwFileAttributes & mask)) continue;
        auto* slot = static_cast<WIN32_FIND_DATAW*>(listing->Append(1));
        if (!slot) {
            result = 0;
            continue;
        }
        *slot = found;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return result;
}

int DeleteItem(const WCHAR* path) {
    if (!path) return 0;
    DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
    if (!IsFolder(attributes)) return DeleteFileW(path) ? 1 : 0;
    if (!IsFolderEmpty(path)) {
        int result = 1;
        DynArray listing(sizeof(WIN32_FIND_DATAW));
        if (!ListFolder(&listing, path, u"*", kAllAttributes)) result = 0;
        for (INT i = 0; i < listing.count; ++i) {
            const WIN32_FIND_DATAW* entry = listing.At<WIN32_FIND_DATAW>(i);
            WCHAR entryPath[MAX_PATH];
            if (!JoinPath(entryPath, path, entry->cFileName)) {
                result = 0;
            } else if (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (!DeleteItem(entryPath)) result = 0;
            } else {
                SetFileAttributesW(entryPath, FILE_ATTRIBUTE_NORMAL);
                if (!DeleteFileW(entryPath)) result = 0;
            }
        }
        listing.Clear();
        if (!result) return 0;
    }
    return RemoveDirectoryW(path) ? 1 : 0;
}
