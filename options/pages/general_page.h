// The General page: gestures or corrections with the gesture sensitivity,
// the key-press sound (a WAV file, vibration or none) and the start-up
// shortcut that makes the keyboard the default input method.
#pragma once

#include "foundation/scaled_bitmap.h"
#include "foundation/string_pool.h"
#include "keyboard/files/keyboard_contract.h"
#include "options/framework/options_page.h"

class AutorepeatPage;

// Controls of templates 107 (options sheet) and 125 (wizard).
#define IDC_DEFAULT_IM 1002
#define IDC_SOUND_LIST 990
#define IDC_INPUT_STYLE 1000
#define IDC_STYLE_PICTURE 1011
#define IDC_SENSITIVITY_LABEL 1012
#define IDC_SENSITIVITY_HIGH 1013
#define IDC_SENSITIVITY_LOW 1014
#define IDC_SENSITIVITY 997

class GeneralPage : public OptionsPage {
public:
    GeneralPage(HWND ownerWindow, KeyboardSettings* sharedSettings, AutorepeatPage* sameSheetAutorepeat, BOOL wizard);
    ~GeneralPage() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    ScaledBitmap gesturesPicture;
    ScaledBitmap correctionsPicture;
    StringPool soundNames;
    int knownVibrationLed;
    HWND soundList;
    AutorepeatPage* autorepeatPage;

private:
    void FillSoundList();
    void ShowInputStyle();
    void StoreSound();
    void OnSoundChanged();
    void OnDefaultInputMethodClicked();
};
