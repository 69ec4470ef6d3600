// The one state object of the SIP window: everything the keyboard knows.
// Created with the window by CreateIMWindow and freed when it is destroyed;
// every part reads it, the host makes and frees it (keyboard_window_life.cpp).
#pragma once

#include <sip.h>

#include "keyboard/files/key_map.h"
#include "keyboard/files/skin_description.h"
#include "keyboard/state/tinted_glyph.h"
#include "keyboard/state/back_buffer.h"
#include "keyboard/state/calculator_state.h"

enum { kSkinNameChars = 32, kLanguageChars = 8 };

// The window's sound when the settings ask for vibration instead.
extern WCHAR kVibrateMarker[];

struct KeyboardWindow {
    IIMCallback* callback;
    void* secondCallback;
    IMINFO imInfo;
    INT scale;
    HBITMAP modeImage;
    BITMAP* modeImageInfo;  // owned copy; null when there is no image
    HBITMAP backGlyph;
    TintedGlyph backGlyphTints[kTintedGlyphModes];  // per mode, made on first use
    HFONT keyFont;
    HFONT largeKeyFont;

    // Key preview.
    HWND previewWindow;
    HBITMAP zoomImage;
    INT zoomWidth;
    INT zoomHeight;

    // Pen and modifiers.
    INT pressedKey;
    INT penDownX;
    INT penDownY;
    INT pendingMode;  // -1: none
    BOOL shiftOn;
    BOOL capsOn;
    BOOL ctrlOn;
    INT accentLayer;
    INT variantIndex;
    INT variantCount;
    WORD (*variantTable)[kKeyChars];  // letter variants of the key map, owned; null: none

    // Copies of the settings.
    WCHAR skinName[kSkinNameChars];
    WCHAR primaryLanguage[kLanguageChars];
    WCHAR secondaryLanguage[kLanguageChars];
    INT activeLanguage;  // 1 primary, 2 secondary
    INT textMode;
    INT currentMode;
    INT numMode;
    BOOL autorepeat;
    INT repeatDelay;
    INT repeatRate;
    BOOL gestures;
    INT gestureThreshold;
    BOOL previewMiddle;
    WCHAR* sound;     // null (silent), kVibrateMarker, or an owned file name
    BYTE* soundData;  // the loaded sound, owned

    // Each kind of mode-switch failure is reported once until overcome.
    BOOL skinErrorReported;
    BOOL keyMapErrorReported;
    BOOL modeErrorReported;

    BackBuffer backBuffer;
    Calculator calculator;
    KeyMap keyMap;
    SkinDescription skin;

    HWND window;
    HWND parentWindow;
    HINSTANCE instance;

    KeyboardWindow();
    // Frees everything it holds, in the order the parts need.
    ~KeyboardWindow();
    KeyboardWindow(const KeyboardWindow&) = delete;
    KeyboardWindow& operator=(const KeyboardWindow&) = delete;
};

// Frees the sound name (unless it is the vibrate marker) and the sound data.
void ReleaseSound(KeyboardWindow* kw);
