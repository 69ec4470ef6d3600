// The keyboard window's copy of the settings it works with, filled from the
// settings record each time the settings are applied (keyboard/layout,
// ApplySettings). Only the language switch changes activeLanguage between
// two refreshes; every other part reads the copy.
#pragma once

#include <windows.h>

enum { kSkinNameChars = 32, kLanguageChars = 8 };

// The window's sound when the settings ask for vibration instead.
extern WCHAR kVibrateMarker[];

struct SettingsCopy {
    WCHAR skinName[kSkinNameChars] = {};
    WCHAR primaryLanguage[kLanguageChars] = {};
    WCHAR secondaryLanguage[kLanguageChars] = {};
    INT activeLanguage = 1;  // 1 primary, 2 secondary
    INT textMode = 0;
    INT numMode = 2;
    BOOL autorepeat = FALSE;
    INT repeatDelay = 0;
    INT repeatRate = 0;
    BOOL gestures = FALSE;
    INT gestureThreshold = 0;
    BOOL previewMiddle = FALSE;
    WCHAR* sound = nullptr;  // null (silent), kVibrateMarker, or an owned file name

    SettingsCopy() = default;
    // The sound name goes with it.
    ~SettingsCopy();
    SettingsCopy(const SettingsCopy&) = delete;
    SettingsCopy& operator=(const SettingsCopy&) = delete;
};

// Frees the sound name (unless it is the vibrate marker): silent again.
void ReleaseSound(SettingsCopy* settings);
