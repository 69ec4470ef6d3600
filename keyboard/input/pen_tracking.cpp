// The pen on the keyboard. A key acts when the pen is lifted, not when it
// touches; a mode switch asked for by the key waits for the lift too, so the
// key map never changes under the pen.
#include "keyboard/input/pen_tracking.h"

#include "keyboard/input/adv_gestures.h"
#include "keyboard/input/gestures.h"
#include "keyboard/input/key_actions.h"
#include "keyboard/input/key_feedback.h"
#include "keyboard/layout/mode_switch.h"
#include "keyboard/render/key_preview.h"
#include "keyboard/render/painting.h"
#include "keyboard/files/key_map_colour.h"
#include "keyboard/state/keyboard_window.h"

namespace {

void StopTimers(KeyboardWindow* kw) {
    KillTimer(kw->window, REPEAT_DELAY_TIMER);
    KillTimer(kw->window, REPEAT_RATE_TIMER);
}

bool InKey(const KeyboardWindow* kw, int key, int x, int y) {
    const RECT& r = kw->keyMap.keys[key].rect;
    return r.right > 0 && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void RefreshKey(KeyboardWindow* kw, int key) {
    if (key > 0 && key < kKeyCount) RefreshKeyboard(kw, &kw->keyMap.keys[key].rect);
}

bool StillOnPressedKey(KeyboardWindow* kw, int x, int y) {
    if (kw->skin.hasMap) {
        const DWORD c = ReadMapPixel(kw, x, y, TRUE);
        return kw->pressedKey > 0 && KeyOfMapColour(c, kMapColourBgr) == kw->pressedKey;
    }
    return kw->pressedKey > 0 && InKey(kw, kw->pressedKey, x, y);
}

}  // namespace

int HitTestKey(KeyboardWindow* kw, int x, int y) {
    if (kw->skin.hasMap) {
        return KeyOfMapColour(ReadMapPixel(kw, x, y, TRUE), kMapColourBgr);
    }
    for (int key = 0; key < kKeyCount; ++key)
        if (InKey(kw, key, x, y)) return key;
    return 0;
}

void OnPenDown(KeyboardWindow* kw, int x, int y) {
    kw->penDownX = x;
    kw->penDownY = y;
    kw->pendingMode = -1;
    StopTimers(kw);
    SetCapture(kw->window);
    kw->pressedKey = HitTestKey(kw, x, y);
    if (kw->pressedKey == 0) return;
    RefreshKey(kw, kw->pressedKey);
    const INT code = kw->keyMap.keys[kw->pressedKey].code;
    // The calculator's keys never repeat; a long press may select a key's
    // alternative on skins with "AdvGestures".
    if (kw->currentMode != kModeCalc &&
        (kw->autorepeat || (kw->skin.advGestures && LookupAdvGesture(code, nullptr) != 0)))
        SetTimer(kw->window, REPEAT_DELAY_TIMER, static_cast<UINT>(kw->repeatDelay), nullptr);
    if (kw->previewWindow) ShowPreview(kw);
    // Seen first, then heard or felt.
    PlayKeyFeedback(kw);
}

void OnPenMove(KeyboardWindow* kw, int x, int y) {
    if (StillOnPressedKey(kw, x, y)) return;
    StopTimers(kw);
    if (kw->gestures) return;
    const int key = HitTestKey(kw, x, y);
    if (key == kw->pressedKey) return;
    // Back on the key whose long press selected the alternative now pressed.
    if (kw->skin.advGestures && kw->pressedKey > 0 &&
        LookupAdvGesture(kw->keyMap.keys[key].code, nullptr) == kw->keyMap.keys[kw->pressedKey].code)
        return;
    const int old = kw->pressedKey;
    kw->pressedKey = key;
    if (old != 0) RefreshKey(kw, old);
    if (key == 0) {
        HidePreview(kw);
        return;
    }
    kw->penDownX = x;
    kw->penDownY = y;
    RefreshKey(kw, key);
    if (kw->previewWindow) ShowPreview(kw);
}

void OnPenUp(KeyboardWindow* kw, int x, int y) {
    StopTimers(kw);
    // An action of this press that asked for a mode switch has acted already.
    if (kw->pendingMode == -1 && !EvaluateGesture(kw, x, y) && kw->pressedKey != 0)
        PerformKeyAction(kw, kw->pressedKey, FALSE);
    ReleaseCapture();
    HidePreview(kw);
    if (kw->pendingMode >= 0) {
        if (!SetMode(kw, kw->pendingMode)) ShowFallbackSkin(kw);
        kw->pendingMode = -1;
    }
    const int old = kw->pressedKey;
    kw->pressedKey = 0;
    kw->penDownX = 0;
    kw->penDownY = 0;
    if (old != 0) RefreshKey(kw, old);
}

BOOL OnRepeatTimer(KeyboardWindow* kw) {
    if (kw->pressedKey == 0) return TRUE;
    // The long press selects the alternative, which acts at pen-up like any
    // key (a long press on Shift acts as Caps).
    const INT alternative = AdvGestureKey(kw, kw->keyMap.keys[kw->pressedKey].code);
    if (alternative) {
        kw->pressedKey = alternative;
        KillTimer(kw->window, REPEAT_RATE_TIMER);
        return FALSE;
    }
    // Modifiers, modes and texts do not repeat.
    if (!PerformKeyAction(kw, kw->pressedKey, TRUE)) {
        KillTimer(kw->window, REPEAT_RATE_TIMER);
        return FALSE;
    }
    return TRUE;
}
