/*
 * Moves the user's settings between a KeyboardSettings record and the registry, keeps the numbered
 * Fx texts in a subkey, and builds the paths of language files. One table pairs each value name
 * with a kind and an offset, and Transfer walks it in both directions, so loading and saving
 * cannot drift apart. Reading leaves a field alone when its value is missing, so a new record
 * needs SetDefaults before Transfer(false). The Fx functions open and close the key themselves on
 * each call and share no state with the record.
 */
#include "keyboard/files/keyboard_settings.h"

#include <cstdlib>
#include <cstring>

#include "keyboard/files/keyboard_contract.h"
#include "foundation/registry_key.h"

namespace {

constexpr const WCHAR* kSettingsKey = kKeyboardSettingsKey;
constexpr const WCHAR* kFxKey = kKeyboardFxKey;

// Longer text is cut to 31 characters and always terminated; the array reference lets the compiler
// reject a field of another size.
void CopyText(WCHAR (&field)[kSettingChars], const WCHAR* text) { lstrcpynW(field, text, kSettingChars); }

// A string is taken only when it was read whole. The options store names of
// up to 31 characters, so a read asks for 31 and its terminator; a longer
// value (or one of 32 characters stored without a terminator) keeps the field.
void ReadText(RegistryKey& key, const WCHAR* name, WCHAR (&field)[kSettingChars]) {
    WCHAR buffer[kSettingChars + 1];
    if (!key.ReadString(name, buffer, kSettingChars + 1)) return;
    // A value of 31 characters passes; one of 32 still fits the 33-element buffer and is refused
    // here rather than cut.
    if (wcslen(buffer) >= kSettingChars) return;
    std::memcpy(field, buffer, sizeof(field));
}

// Writing: whether the value was stored. Reading: always true, since a
// value that cannot be read keeps its field.
bool TransferText(RegistryKey& key, bool write, const WCHAR* name, WCHAR (&field)[kSettingChars]) {
    if (write) return key.WriteString(name, field);
    ReadText(key, name, field);
    return true;
}

// The cast keeps the 32 bits, so -1 is stored as 0xFFFFFFFF. As with texts, a failed read is no
// error.
bool TransferNumber(RegistryKey& key, bool write, const WCHAR* name, INT* field) {
    if (write) return key.WriteDword(name, static_cast<DWORD>(*field));
    key.ReadDword(name, field);
    return true;
}

}  // namespace

// The kind must match the member at the offset, because Transfer casts by it: a number row needs a
// 32-bit INT or BOOL, a text row an array of exactly kSettingChars characters. A new setting needs
// a member, a row here and a default in SetDefaults.
const SettingField kSettingFields[] = {
    {u"FontSize", kSettingNumber, offsetof(KeyboardSettings, fontSize), "label font size in points (0: the skin's)"},
    {u"Bold", kSettingNumber, offsetof(KeyboardSettings, bold), "bold labels (1) or plain (0)"},
    {u"ClearType", kSettingNumber, offsetof(KeyboardSettings, clearType), "smoothed labels (1) or not (0)"},
    {u"PriLanguage", kSettingText, offsetof(KeyboardSettings, primaryLanguage), "the key map shown first (US, DE, ...)"},
    {u"SecLanguage", kSettingText, offsetof(KeyboardSettings, secondaryLanguage), "the second key map (empty: none)"},
    {u"Skin", kSettingText, offsetof(KeyboardSettings, skin), "the skin's folder or package name (iSkin, Classic, ...)"},
    {u"FontFace", kSettingText, offsetof(KeyboardSettings, fontFace), "the labels' font (Tahoma)"},
    {u"TextMode", kSettingNumber, offsetof(KeyboardSettings, textMode), "the letters' panel: 0 small, 1 large"},
    {u"NumMode", kSettingNumber, offsetof(KeyboardSettings, numMode), "the 123 key's pad: 2 calculator, 3 small, 4 large"},
    {u"Autorepeat", kSettingNumber, offsetof(KeyboardSettings, autorepeat), "a held key repeats (1) or not (0)"},
    {u"RepeatDelay", kSettingNumber, offsetof(KeyboardSettings, repeatDelay), "milliseconds before a held key repeats"},
    {u"RepeatRate", kSettingNumber, offsetof(KeyboardSettings, repeatRate), "milliseconds between repeats"},
    {u"Gestures", kSettingNumber, offsetof(KeyboardSettings, gestures), "strokes across the keyboard (1) or not (0)"},
    {u"GestureSensitivity", kSettingNumber, offsetof(KeyboardSettings, gestureSensitivity), "how long a stroke must be"},
    {u"ButtonPreview", kSettingNumber, offsetof(KeyboardSettings, buttonPreview), "the held key shown above it (1) or not (0)"},
    {u"ButtonPreviewMiddle", kSettingNumber, offsetof(KeyboardSettings, buttonPreviewMiddle), "the preview in the middle (1)"},
    {u"SoundFile", kSettingText, offsetof(KeyboardSettings, soundFile), "the key sound (Default.wav; \"?...\" vibrates; empty: silent)"},
};
const int kSettingFieldCount = static_cast<int>(sizeof kSettingFields / sizeof kSettingFields[0]);

// The result points into the static table, so the caller must not free it; "skin" finds the row
// "Skin".
const SettingField* FindSettingField(const WCHAR* name) {
    for (int i = 0; i < kSettingFieldCount; ++i)
        if (lstrcmpiW(kSettingFields[i].name, name) == 0) return &kSettingFields[i];
    return nullptr;
}

// Gives every member in the table a value, so whatever the registry lacks still ends up defined
// after a read.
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
    for (int i = 0; i < kSettingFieldCount; ++i) {
        const SettingField& f = kSettingFields[i];
        BYTE* field = reinterpret_cast<BYTE*>(this) + f.offset;
        // The &= does not short-circuit, so a failed write still lets the later values be stored.
        if (f.kind == kSettingNumber)
            ok &= TransferNumber(key, write, f.name, reinterpret_cast<INT*>(field));
        else
            ok &= TransferText(key, write, f.name, *reinterpret_cast<WCHAR(*)[kSettingChars]>(field));
    }
    key.Close();
    return ok;
}

// The result describes the stored value, not the copy: a result above capacity means the text was
// cut. It is also returned when the copy itself fails, with the buffer left empty.
int ReadFxText(int number, WCHAR* buffer, int capacity) {
    // Terminated first, so each early exit leaves an empty string.
    if (buffer && capacity > 0) buffer[0] = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFxKey, 0, 0, &key) != ERROR_SUCCESS) return 0;
    WCHAR name[16];
    StringCchPrintfW(name, 16, u"%d", number);
    DWORD type = 0;
    DWORD size = 0;
    int result = 0;
    // Without a data pointer the query only reports the size in bytes.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        result = static_cast<int>(size / sizeof(WCHAR));
        if (buffer && capacity > 0 && size > 0) {
            // The whole value is read, then as much as fits is copied.
            BYTE* whole = static_cast<BYTE*>(std::malloc(size));
            DWORD got = size;
            // If the value grew since the size query, this read fails and the buffer stays empty.
            if (whole && RegQueryValueExW(key, name, nullptr, &type, whole, &got) == ERROR_SUCCESS) {
                int chars = static_cast<int>(got / sizeof(WCHAR));
                // "Home" stored with its terminator is 5 characters; with capacity 4 this gives 3,
                // so "Hom" is copied and 5 returned.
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

// Opening does not create the key, so without it nothing is written and the result is false.
bool WriteFxText(int number, const WCHAR* text) {
    if (!text) return false;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFxKey, 0, 0, &key) != ERROR_SUCCESS) return false;
    WCHAR name[16];
    StringCchPrintfW(name, 16, u"%d", number);
    // The terminator is counted, so an empty text takes 2 bytes and ReadFxText returns 1 for it,
    // while a missing value gives 0.
    const DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(WCHAR));
    const bool ok = RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool FxKeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFxKey, 0, 0, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// The destination must hold MAX_PATH characters, as no capacity is passed. A null file name yields
// the folder with its trailing backslash.
bool GetLanguageFilePath(WCHAR* destination, const WCHAR* fileName) {
    destination[0] = 0;
    if (!ReadInstallFolder(destination,
                            MAX_PATH))
        return false;
    // StringCchCatW leaves a shortened but terminated path when space runs out, which could name a
    // different file, hence the clearing below.
    if (FAILED(StringCchCatW(destination, MAX_PATH, u"\\Languages\\")) ||
        FAILED(StringCchCatW(destination, MAX_PATH, fileName ? fileName : u""))) {
        // A path that does not fit names no file.
        destination[0] = 0;
        return false;
    }
    return true;
}
