#include "keyboard/layout/apply_settings.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "foundation/string_list.h"
#include "foundation/trace_log.h"
#include "keyboard/layout/keyboard_fonts.h"
#include "keyboard/layout/mode_switch.h"
#include "keyboard/render/key_preview.h"
#include "keyboard/render/painting.h"
#include "keyboard/files/keyboard_contract.h"
#include "keyboard/files/keyboard_settings.h"
#include "keyboard/files/skin_files.h"
#include "keyboard/state/keyboard_window.h"

namespace {

WCHAR* CopyOf(const WCHAR* text) {
    const size_t bytes = (wcslen(text) + 1) * sizeof(WCHAR);
    WCHAR* copy = static_cast<WCHAR*>(std::malloc(bytes));
    if (copy) std::memcpy(copy, text, bytes);
    return copy;
}

void SetSound(KeyboardWindow* kw, const WCHAR* soundFile) {
    ReleaseSound(&kw->settings);
    const KeySound kind = KeySoundOf(soundFile);
    if (kind == kKeySoundSilent) return;
    kw->settings.sound = kind == kKeySoundVibrate ? kVibrateMarker : CopyOf(soundFile);
}

void CopySettings(KeyboardWindow* kw, const KeyboardSettings& s) {
    kw->settings.textMode = s.textMode;
    kw->layout.currentMode = s.textMode;
    kw->settings.numMode = s.numMode;
    kw->settings.autorepeat = s.autorepeat;
    kw->settings.repeatDelay = s.repeatDelay;
    kw->settings.repeatRate = s.repeatRate;
    kw->settings.gestures = s.gestures;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const int shorter = width < height ? width : height;
    // Wide arithmetic: a sensitivity from a damaged registry can be any number.
    const long long threshold = static_cast<long long>(s.gestureSensitivity) * kw->layout.scale * (shorter / 240);
    kw->settings.gestureThreshold = static_cast<INT>(threshold > INT_MAX ? INT_MAX : threshold < INT_MIN ? INT_MIN : threshold);
    kw->settings.previewMiddle = s.buttonPreviewMiddle;
    SetSound(kw, s.soundFile);
    lstrcpynW(kw->settings.skinName, s.skin, kSkinNameChars);
    lstrcpynW(kw->settings.primaryLanguage, s.primaryLanguage, kLanguageChars);
    lstrcpynW(kw->settings.secondaryLanguage, s.secondaryLanguage, kLanguageChars);
    if (!kw->settings.secondaryLanguage[0]) kw->settings.activeLanguage = 1;
}

}  // namespace

void ApplySettings(KeyboardWindow* kw) {
    KeyboardSettings settings;
    settings.SetDefaults();
    settings.Transfer(false);
    TraceMessage(u"Refreshing settings\n");
    CopySettings(kw, settings);
    ReleaseModeImages(kw, nullptr);
    if (!SetMode(kw, kw->layout.currentMode)) {
        TraceMessage(u"SetMode failed\n");
        ShowFallbackSkin(kw);
    }
    // The fonts follow the skin the switch settled on, so the switch painted
    // with the old ones: paint again, or a new font size shows only where
    // something repaints later.
    CreateKeyFonts(kw, &settings);
    RefreshKeyboard(kw, nullptr);
    if (settings.buttonPreview) CreatePreview(kw);
}

void StepSkin(KeyboardWindow* kw, BOOL backwards) {
    KeyboardSettings settings;
    settings.SetDefaults();
    settings.Transfer(false);

    StringList skins;
    ListSkins(&skins);
    for (INT i = 0; i < skins.count; ++i) {
        if (_wcsicmp(skins.Item(i), kw->settings.skinName) != 0) continue;
        // A skin installed as folder and as package is listed twice, side
        // by side: stepping forward goes past its twin too.
        INT next = backwards ? i - 1 : i + 1;
        while (!backwards && next < skins.count && _wcsicmp(skins.Item(next), kw->settings.skinName) == 0) ++next;
        if (next < 0 || next >= skins.count) return;
        lstrcpynW(kw->settings.skinName, skins.Item(next), kSkinNameChars);
        break;
    }
    skins.Clear();
    ReleaseModeImages(kw, nullptr);

    // The new skin comes up in the text mode the settings chose: with Large,
    // mode 0 is refused and the pen-up fallback would bring back iSkin.
    kw->pen.pendingMode = kw->settings.textMode;
    if (_wcsicmp(settings.skin, kw->settings.skinName) != 0) settings.fontSize = 0;
    // The skin's KeyZoom.png decides the preview for this session only: the
    // record may be saved by CreateKeyFonts, and must keep the user's choice.
    const BOOL preview = SkinHasKeyZoom(kw->settings.skinName);
    CreateKeyFonts(kw, &settings);
    if (preview) CreatePreview(kw);
}
