#include "keyboard/input/key_feedback.h"

#include <windows.h>

#include "foundation/registry_key.h"
#include "keyboard/input/vibration.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/message_pump.h"

namespace {

constexpr DWORD kVibrationPulse = 40;
const WCHAR kSettingsKey[] = u"Software\\Zantro\\Keyboard";

void PlayKeySound(KeyboardWindow* kw) {
    // The preview paints before the sound starts.
    if (kw->previewWindow) PumpMessages();
    WCHAR path[MAX_PATH];
    if (!ReadRegistryString(HKEY_LOCAL_MACHINE, u"Software\\Apps\\Zantro Keyboard Pro", u"InstlDir", path, MAX_PATH))
        return;
    // A path too long for the device is no sound, not a cut-off name.
    if (FAILED(StringCchCatW(path, MAX_PATH, u"\\Sounds\\")) || FAILED(StringCchCatW(path, MAX_PATH, kw->sound))) return;
    // Never waits for the sound of the last key: one still playing drops this one.
    sndPlaySoundW(path, SND_ASYNC | SND_NOSTOP);
}

}  // namespace

void PlayKeyFeedback(KeyboardWindow* kw) {
    if (!kw->sound) return;
    if (kw->sound == kVibrateMarker) {
        Vibrate(kSettingsKey, TRUE);
        Sleep(kVibrationPulse);
        Vibrate(kSettingsKey, FALSE);
        return;
    }
    PlayKeySound(kw);
}
