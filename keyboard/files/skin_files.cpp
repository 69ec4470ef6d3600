#include "keyboard/files/skin_files.h"

#include <cstdlib>

#include "keyboard/files/keyboard_contract.h"
#include "foundation/ini_file.h"
#include "foundation/registry_key.h"
#include "keyboard/files/skin_package.h"
#include "keyboard/files/skin_text.h"
#include <windows.h>

namespace {

// The skin's folder path: installation directory + "\Skins\" + skin.
BOOL GetSkinFolder(const WCHAR* skin, WCHAR* path, int capacity) {
    return GetSkinsFolder(path, capacity) && AppendWide(path, capacity, u"\\") && AppendWide(path, capacity, skin);
}

BOOL ReadOpenFile(HANDLE file, BYTE** bytes, DWORD* size) {
    DWORD high = 0;
    DWORD length = GetFileSize(file, &high);
    if ((length == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0) return 0;
    if (size) *size = length;
    if (!bytes) return 1;
    BYTE* buffer = static_cast<BYTE*>(std::malloc(static_cast<SIZE_T>(length) + 1));
    if (!buffer) return 0;
    DWORD read = 0;
    if (length > 0 && (!ReadFile(file, buffer, length, &read, nullptr) || read != length)) {
        std::free(buffer);
        return 0;
    }
    buffer[length] = 0;
    *bytes = buffer;
    return 1;
}

}  // namespace

BOOL GetSkinsFolder(WCHAR* path, int capacity) {
    if (capacity < 1) return 0;
    path[0] = 0;
    WCHAR folder[MAX_PATH];
    if (!ReadInstallFolder(folder, MAX_PATH))
        return 0;
    return CopyWide(path, capacity, folder) && AppendWide(path, capacity, u"\\Skins");
}

BOOL ReadSkinFile(const WCHAR* skin, const WCHAR* member, BYTE** bytes, DWORD* size) {
    if (bytes) *bytes = nullptr;
    WCHAR path[MAX_PATH];
    if (!GetSkinFolder(skin, path, MAX_PATH)) return 0;
    int folderLength = WideLen(path);
    if (AppendWide(path, MAX_PATH, u"\\") && AppendWide(path, MAX_PATH, member)) {
        HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            BOOL ok = ReadOpenFile(file, bytes, size);
            CloseHandle(file);
            return ok;
        }
    }
    path[folderLength] = 0;
    if (!AppendWide(path, MAX_PATH, u".zpk")) return 0;
    SkinPackage package;
    BOOL ok = 0;
    if (package.Open(path)) {
        if (!bytes) {
            ok = package.GetEntrySize(member, size);
        } else {
            *bytes = package.ReadEntry(member, size);
            ok = *bytes != nullptr;
        }
    }
    package.Close();
    return ok;
}

BOOL SkinHasKeyZoom(const WCHAR* skin) { return ReadSkinFile(skin, u"KeyZoom.png", nullptr, nullptr); }

BOOL ReadSkinFont(const WCHAR* skin, INT* size, BOOL* bold, BOOL* clearType) {
    BYTE* text = nullptr;
    if (!ReadSkinFile(skin, u"Skin.ini", &text, nullptr)) return 0;
    IniFile ini;
    ini.Parse(reinterpret_cast<char*>(text));
    std::free(text);
    *size = ini.GetInt("[Font]", "Size", 9);
    *bold = ini.GetInt("[Font]", "Bold", 1) != 0;
    *clearType = ini.GetInt("[Font]", "ClearType", 1) != 0;
    return 1;
}
