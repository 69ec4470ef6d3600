// The user's choices, shared by the keyboard and the options program:
// HKEY_LOCAL_MACHINE\Software\Zantro\Keyboard, its Fx texts and the path of
// the language files.
#pragma once

#include <windows.h>

#include <stddef.h>

enum { kSettingChars = 32, kFxTextCount = 14 };

struct KeyboardSettings {
    INT fontSize;  // 0: the skin's
    BOOL bold;
    BOOL clearType;
    WCHAR primaryLanguage[kSettingChars];
    WCHAR secondaryLanguage[kSettingChars];
    WCHAR skin[kSettingChars];
    WCHAR fontFace[kSettingChars];
    INT textMode;
    INT numMode;
    BOOL autorepeat;
    INT repeatDelay;
    INT repeatRate;
    BOOL gestures;
    INT gestureSensitivity;
    BOOL buttonPreview;
    BOOL buttonPreviewMiddle;
    WCHAR soundFile[kSettingChars];  // "?..." vibrates; empty is silent

    void SetDefaults();
    // Reads every value (a missing one leaves its field alone), or writes
    // them all. False when the key cannot be opened, or when a value could
    // not be written (a full disk): that value keeps what was stored before.
    bool Transfer(bool write);
};

// The record's values in the registry: the one list of their names, kinds
// and meanings, which Transfer reads and writes and which tools that set a
// value check names against.
enum SettingKind { kSettingNumber, kSettingText };

struct SettingField {
    const WCHAR* name;
    SettingKind kind;
    size_t offset;        // of the field in KeyboardSettings
    const char* meaning;  // for help texts
};

extern const SettingField kSettingFields[];
extern const int kSettingFieldCount;

// The field of that value name, in any case; null for a name the keyboard
// does not read.
const SettingField* FindSettingField(const WCHAR* name);

// The stored size in characters (terminator included) of Fx text number, 0
// when there is none; with a buffer, at most capacity - 1 characters are
// copied and the buffer is terminated.
int ReadFxText(int number, WCHAR* buffer, int capacity);
// Options program: writes the text into the existing Fx key.
bool WriteFxText(int number, const WCHAR* text);
// Whether the installation made the Fx key (without it nothing is stored).
bool FxKeyExists();
// "InstlDir" + "\Languages\" + file name into a 260-character destination.
bool GetLanguageFilePath(WCHAR* destination, const WCHAR* fileName);
