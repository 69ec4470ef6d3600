// Finding the files of an installed skin: a folder \Skins\NAME of the
// installation directory, or a package \Skins\NAME.zpk holding the same
// members. Where both exist, the folder's file wins member by member.
#pragma once

#include "foundation/string_list.h"
#include <windows.h>

// The installation directory's skins folder ("...\Skins"); 0 when the
// installation directory is not known.
BOOL GetSkinsFolder(WCHAR* path, int capacity);

// Reads a member of the skin. With bytes, a heap buffer (free()) holding the
// member and one zero byte; without, only tests presence. size may be null.
BOOL ReadSkinFile(const WCHAR* skin, const WCHAR* member, BYTE** bytes, DWORD* size);

BOOL SkinHasKeyZoom(const WCHAR* skin);

// The skin's [Font] values; 1 when Skin.ini was found, else nothing is set.
BOOL ReadSkinFont(const WCHAR* skin, INT* size, BOOL* bold, BOOL* clearType);

// Lets high-resolution skins take over (or removes them on small screens)
// and, with a list, fills it with the installed skins' names, sorted.
void ListSkins(StringList* list);
