// Small routines over the device's file functions, used to swap skins for
// their high-resolution variants: joining paths, moving with fallbacks,
// listing, and deleting whole folder trees. Paths are at most MAX_PATH - 1
// characters; destinations hold MAX_PATH.
#pragma once

#include <windows.h>

#include "foundation/dyn_array.h"

// folder, separator and name into destination (MAX_PATH characters). The
// separator is "/" for folders that begin with "http://", else "\"; a name
// that begins with it stands alone. Returns destination, or null (and an
// empty destination) when the result would not fit.
WCHAR* JoinPath(WCHAR* destination, const WCHAR* folder, const WCHAR* name);

// Moves a file or folder: 1 when the source is gone and the target holds it,
// else 0. An existing file at the target is replaced (not when the source is
// missing); an existing folder is not.
int MoveItem(const WCHAR* source, const WCHAR* target);

// 1 when the folder does not exist or holds nothing.
int IsFolderEmpty(const WCHAR* path);

// Appends a WIN32_FIND_DATAW for every entry of folder\pattern, without "."
// and "..", and unless mask is 0xFFFFFFFF only entries whose attributes share
// a bit with it. 0 when an entry could not be stored.
int ListFolder(DynArray* listing, const WCHAR* folder, const WCHAR* pattern, DWORD mask);

// Deletes a file, or a folder with everything in it, read-only files
// included. Deletes as much as it can; 0 when anything resisted, and the
// folder then stays.
int DeleteItem(const WCHAR* path);
