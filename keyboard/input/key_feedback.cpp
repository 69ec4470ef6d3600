#include "keyboard/input/key_feedback.h"

#include <windows.h>

#include "keyboard/files/keyboard_contract.h"
#include "keyboard/input/vibration.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/message_pump.h"
#include "keyboard/state/module_state.h"

namespace {

constexpr DWORD kVibrationPulse = 40;

void PlayKeySound(KeyboardWindow* kw) {
    // The preview paints before the sound starts.
    if (kw->view.previewWindow) PumpMessages();
    const WCHAR* folder = InstallFolderOfLoad();
    if (!folder) return;
    WCHAR path[MAX_PATH];
    if (FAILED(StringCchCopyW(path, MAX_PATH, folder))) return;
    // A path too long for the device is no sound, not a cut-off name.
    if (FAILED(StringCchCatW(path, MAX_PATH, u"\\Sounds\\")) || FAILED(StringCchCatW(path, MAX_PATH, kw->settings.sound))) return;
    // Never waits for the sound of the last key: one still playing drops this one.
    sndPlaySoundW(path, SND_ASYNC | SND_NOSTOP);
}

}  // namespace

void PlayKeyFeedback(KeyboardWindow* kw) {
    if (!kw->settings.sound) return;
    if (kw->settings.sound == kVibrateMarker) {
        Vibrate(kKeyboardSettingsKey, TRUE);
        Sleep(kVibrationPulse);
        Vibrate(kKeyboardSettingsKey, FALSE);
        return;
    }
    PlayKeySound(kw);
}
