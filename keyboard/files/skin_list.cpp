// Listing the installed skins, after letting the high-resolution ("...VGA")
// skins take the place of their small siblings on large screens.
#include <new>

#include "foundation/file_utilities.h"
#include "keyboard/files/skin_files.h"
#include "keyboard/files/skin_text.h"
#include <windows.h>

namespace {

enum { kMaxNames = 256 };

struct NameList {
    WCHAR names[kMaxNames][MAX_PATH];
    int count;
};

// Collects the names matching a pattern first, so that moving and deleting
// items does not disturb the search.
void FindNames(const WCHAR* folder, const WCHAR* pattern, NameList* found) {
    found->count = 0;
    WCHAR search[MAX_PATH];
    if (!CopyWide(search, MAX_PATH, folder) || !AppendWide(search, MAX_PATH, u"\\") ||
        !AppendWide(search, MAX_PATH, pattern))
        return;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(search, &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (found->count < kMaxNames && CopyWide(found->names[found->count], MAX_PATH, data.cFileName))
            ++found->count;
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

BOOL JoinName(WCHAR* path, const WCHAR* folder, const WCHAR* name) {
    return CopyWide(path, MAX_PATH, folder) && AppendWide(path, MAX_PATH, u"\\") && AppendWide(path, MAX_PATH, name);
}

void ReplaceWithHighResolution(const WCHAR* folder, const WCHAR* pattern, const WCHAR* extension, NameList* found) {
    FindNames(folder, pattern, found);
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int extensionLength = WideLen(extension);
    for (int i = 0; i < found->count; ++i) {
        const WCHAR* name = found->names[i];
        WCHAR source[MAX_PATH];
        if (!JoinName(source, folder, name)) continue;
        if (screenWidth < 480) {
            DeleteItem(source);
            continue;
        }
        int length = WideLen(name);
        if (length <= extensionLength + 3 || !EndsWithNoCase(name, extension)) continue;
        WCHAR target[MAX_PATH];
        CopyWide(target, MAX_PATH, name);
        target[length - extensionLength] = 0;
        if (!EndsWithNoCase(target, u"VGA")) continue;
        target[length - extensionLength - 3] = 0;
        if (!AppendWide(target, MAX_PATH, extension)) continue;
        WCHAR targetPath[MAX_PATH];
        if (!JoinName(targetPath, folder, target)) continue;
        DeleteItem(targetPath);
        MoveItem(source, targetPath);
    }
}

}  // namespace

void ListSkins(StringList* list) {
    if (list) list->Clear();
    WCHAR folder[MAX_PATH];
    if (!GetSkinsFolder(folder, MAX_PATH)) return;
    NameList* found = new (std::nothrow) NameList;
    if (found) {
        ReplaceWithHighResolution(folder, u"*VGA.zpk", u".zpk", found);
        ReplaceWithHighResolution(folder, u"*VGA", u"", found);
        delete found;
    }
    if (!list) return;
    WCHAR search[MAX_PATH];
    if (!JoinName(search, folder, u"*")) return;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(search, &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        WCHAR name[MAX_PATH];
        CopyWide(name, MAX_PATH, data.cFileName);
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            int dot = -1;
            for (int i = 0; name[i]; ++i)
                if (name[i] == u'.') dot = i;
            if (dot >= 0) {
                if (!EqualNoCase(name + dot + 1, u"zpk")) continue;
                name[dot] = 0;
            }
        }
        if (name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0))) continue;
        list->AppendCopy(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    list->Sort();
}
