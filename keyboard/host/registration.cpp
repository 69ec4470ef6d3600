// The registry entries that make the device offer this library as an input
// method. The installer calls these.
#include <cstring>

#include "keyboard/host/com_server.h"

namespace {

// "CLSID\{...}" under HKEY_CLASSES_ROOT.
void ClassKeyName(WCHAR* name, size_t capacity) { StringCchPrintfW(name, capacity, u"CLSID\\%s", kKeyboardClassText); }

HKEY CreateKey(HKEY parent, const WCHAR* name) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    WCHAR emptyClass[1] = {0};
    if (RegCreateKeyExW(parent, name, 0, emptyClass, 0, 0, nullptr, &key, &disposition) != ERROR_SUCCESS) return nullptr;
    return key;
}

void SetDefaultText(HKEY key, const WCHAR* text) {
    DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(WCHAR));
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
}

// A subkey of the class key with its default value; failures are ignored.
void WriteSubkey(HKEY classKey, const WCHAR* name, const WCHAR* text) {
    HKEY key = CreateKey(classKey, name);
    if (!key) return;
    SetDefaultText(key, text);
    RegCloseKey(key);
}

}  // namespace

extern "C" HRESULT DllRegisterServer() {
    WCHAR path[262] = {0};
    GetModuleFileNameW(moduleInstance, path, 262);
    path[261] = 0;
    // A library started from a backup copy registers the real name.
    if (WCHAR* backup = wcsstr(path, u".bak")) *backup = 0;

    WCHAR keyName[64];
    ClassKeyName(keyName, 64);
    HKEY classKey = CreateKey(HKEY_CLASSES_ROOT, keyName);
    if (!classKey) return E_FAIL;

    WCHAR icon[262 + 2];
    StringCchPrintfW(icon, 264, u"%s,0", path);
    SetDefaultText(classKey, u"Zantro Keyboard");
    WriteSubkey(classKey, u"InProcServer32", path);
    WriteSubkey(classKey, u"ProgID", u"ZANTRO.SoftKeyboard");
    WriteSubkey(classKey, u"DefaultIcon", icon);
    WriteSubkey(classKey, u"IsSIPInputMethod", u"1");
    RegCloseKey(classKey);
    return S_OK;
}

extern "C" HRESULT DllUnregisterServer() {
    WCHAR keyName[64];
    ClassKeyName(keyName, 64);
    return RegDeleteKeyW(HKEY_CLASSES_ROOT, keyName) == ERROR_SUCCESS ? S_OK : E_FAIL;
}
