#include "keyboard/files/keyboard_settings.h"

#include <cstdlib>
#include <cstring>

#include "keyboard/files/keyboard_contract.h"
#include "foundation/registry_key.h"

namespace {

constexpr const WCHAR* kSettingsKey = kKeyboardSettingsKey;
constexpr const WCHAR* kFxKey = kKeyboardFxKey;

void CopyText(WCHAR (&field)[kSettingChars], const WCHAR* text) { lstrcpynW(field, text, kSettingChars); }

// A string is taken only when it was read whole.
void ReadText(RegistryKey& key, const WCHAR* name, WCHAR (&field)[kSettingChars]) {
    WCHAR buffer[kSettingChars];
    if (key.ReadString(name, buffer, kSettingChars)) std::memcpy(field, buffer, sizeof(buffer));
}

// Writing: whether the value was stored. Reading: always true, since a
// value that cannot be read keeps its field.
bool TransferText(RegistryKey& key, bool write, const WCHAR* name, WCHAR (&field)[kSettingChars]) {
    if (write) return key.WriteString(name, field);
    ReadText(key, name, field);
    return true;
}

bool TransferNumber(RegistryKey& key, bool write, const WCHAR* name, INT* field) {
    if (write) return key.WriteDword(name, static_cast<DWORD>(*field));
    key.ReadDword(name, field);
    return true;
}

}  // namespace

void KeyboardSettings::SetDefaults() {
    fontSize = 0;
    bold = TRUE;
    clearType = TRUE;
    CopyText(primaryLanguage, u"US");
    CopyText(secondaryLanguage, u"");
    CopyText(skin, u"iSkin");
    CopyText(fontFace, u"Tahoma");
    textMode = 0;
    numMode = 3;
    autorepeat = FALSE;
    repeatDelay = 650;
    repeatRate = 100;
    gestures = FALSE;
    gestureSensitivity = 10;
    buttonPreview = TRUE;
    buttonPreviewMiddle = FALSE;
    CopyText(soundFile, u"Default.wav");
}

bool KeyboardSettings::Transfer(bool write) {
    RegistryKey key(kSettingsKey, HKEY_LOCAL_MACHINE);
    if (!key.Open(u"", write)) return false;
    // Every value is tried; a full disk fails the save as a whole.
    bool ok = true;
    ok &= TransferNumber(key, write, u"FontSize", &fontSize);
    ok &= TransferNumber(key, write, u"Bold", &bold);
    ok &= TransferNumber(key, write, u"ClearType", &clearType);
    ok &= TransferText(key, write, u"PriLanguage", primaryLanguage);
    ok &= TransferText(key, write, u"SecLanguage", secondaryLanguage);
    ok &= TransferText(key, write, u"Skin", skin);
    ok &= TransferText(key, write, u"FontFace", fontFace);
    ok &= TransferNumber(key, write, u"TextMode", &textMode);
    ok &= TransferNumber(key, write, u"NumMode", &numMode);
    ok &= TransferNumber(key, write, u"Autorepeat", &autorepeat);
    ok &= TransferNumber(key, write, u"RepeatDelay", &repeatDelay);
    ok &= TransferNumber(key, write, u"RepeatRate", &repeatRate);
    ok &= TransferNumber(key, write, u"Gestures", &gestures);
    ok &= TransferNumber(key, write, u"GestureSensitivity", &gestureSensitivity);
    ok &= TransferNumber(key, write, u"ButtonPreview", &buttonPreview);
    ok &= TransferNumber(key, write, u"ButtonPreviewMiddle", &buttonPreviewMiddle);
    ok &= TransferText(key, write, u"SoundFile", soundFile);
    key.Close();
    return ok;
}

int ReadFxText(int number, WCHAR* buffer, int capacity) {
    if (buffer && capacity > 0) buffer[0] = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFxKey, 0, 0, &key) != ERROR_SUCCESS) return 0;
    WCHAR name[16];
    StringCchPrintfW(name, 16, u"%d", number);
    DWORD type = 0;
    DWORD size = 0;
    int result = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        result = static_cast<int>(size / sizeof(WCHAR));
        if (buffer && capacity > 0 && size > 0) {
            // The whole value is read, then as much as fits is copied.
            BYTE* whole = static_cast<BYTE*>(std::malloc(size));
            DWORD got = size;
            if (whole && RegQueryValueExW(key, name, nullptr, &type, whole, &got) == ERROR_SUCCESS) {
                int chars = static_cast<int>(got / sizeof(WCHAR));
                if (chars > capacity - 1) chars = capacity - 1;
                std::memcpy(buffer, whole, static_cast<size_t>(chars) * sizeof(WCHAR));
                buffer[chars] = 0;
            }
            std::free(whole);
        }
    }
    RegCloseKey(key);
    return result;
}

bool WriteFxText(int number, const WCHAR* text) {
    if (!text) return false;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFxKey, 0, 0, &key) != ERROR_SUCCESS) return false;
    WCHAR name[16];
    StringCchPrintfW(name, 16, u"%d", number);
    const DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(WCHAR));
    const bool ok = RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool GetLanguageFilePath(WCHAR* destination, const WCHAR* fileName) {
    destination[0] = 0;
    if (!ReadInstallFolder(destination,
                            MAX_PATH))
        return false;
    if (FAILED(StringCchCatW(destination, MAX_PATH, u"\\Languages\\")) ||
        FAILED(StringCchCatW(destination, MAX_PATH, fileName ? fileName : u""))) {
        // A path that does not fit names no file.
        destination[0] = 0;
        return false;
    }
    return true;
}
