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

bool InKey(const KeyLayout& layout, int key, int x, int y) {
    const RECT& r = layout.keyMap.keys[key].rect;
    return r.right > 0 && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void RefreshKey(KeyboardWindow* kw, int key) {
    if (key > 0 && key < kKeyCount) RefreshKeyboard(kw, &kw->layout.keyMap.keys[key].rect);
}

bool StillOnPressedKey(KeyboardWindow* kw, int x, int y) {
    if (kw->layout.skin.hasMap) {
        const DWORD c = ReadMapPixel(kw, x, y, TRUE);
        return kw->pen.pressedKey > 0 && KeyOfMapColour(c, kMapColourBgr) == kw->pen.pressedKey;
    }
    return kw->pen.pressedKey > 0 && InKey(kw->layout, kw->pen.pressedKey, x, y);
}

}  // namespace

int HitTestKey(KeyboardWindow* kw, int x, int y) {
    if (kw->layout.skin.hasMap) {
        return KeyOfMapColour(ReadMapPixel(kw, x, y, TRUE), kMapColourBgr);
    }
    for (int key = 0; key < kKeyCount; ++key)
        if (InKey(kw->layout, key, x, y)) return key;
    return 0;
}

void OnPenDown(KeyboardWindow* kw, int x, int y) {
    kw->pen.penDownX = x;
    kw->pen.penDownY = y;
    kw->pen.pendingMode = -1;
    StopTimers(kw);
    SetCapture(kw->window);
    kw->pen.pressedKey = HitTestKey(kw, x, y);
    if (kw->pen.pressedKey == 0) return;
    RefreshKey(kw, kw->pen.pressedKey);
    const INT code = kw->layout.keyMap.keys[kw->pen.pressedKey].code;
    // The calculator's keys never repeat; a long press may select a key's
    // alternative on skins with "AdvGestures".
    if (kw->layout.currentMode != kModeCalc &&
        (kw->settings.autorepeat || (kw->layout.skin.advGestures && LookupAdvGesture(code, nullptr) != 0)))
        SetTimer(kw->window, REPEAT_DELAY_TIMER, static_cast<UINT>(kw->settings.repeatDelay), nullptr);
    if (kw->view.previewWindow) ShowPreview(kw);
    // Seen first, then heard or felt.
    PlayKeyFeedback(kw);
}

void OnPenMove(KeyboardWindow* kw, int x, int y) {
    if (StillOnPressedKey(kw, x, y)) return;
    StopTimers(kw);
    if (kw->settings.gestures) return;
    const int key = HitTestKey(kw, x, y);
    if (key == kw->pen.pressedKey) return;
    // Back on the key whose long press selected the alternative now pressed.
    if (kw->layout.skin.advGestures && kw->pen.pressedKey > 0 &&
        LookupAdvGesture(kw->layout.keyMap.keys[key].code, nullptr) == kw->layout.keyMap.keys[kw->pen.pressedKey].code)
        return;
    const int old = kw->pen.pressedKey;
    kw->pen.pressedKey = key;
    if (old != 0) RefreshKey(kw, old);
    if (key == 0) {
        HidePreview(kw);
        return;
    }
    kw->pen.penDownX = x;
    kw->pen.penDownY = y;
    RefreshKey(kw, key);
    if (kw->view.previewWindow) ShowPreview(kw);
}

void OnPenUp(KeyboardWindow* kw, int x, int y) {
    StopTimers(kw);
    // An action of this press that asked for a mode switch has acted already.
    if (kw->pen.pendingMode == -1 && !EvaluateGesture(kw, x, y) && kw->pen.pressedKey != 0)
        PerformKeyAction(kw, kw->pen.pressedKey, FALSE);
    ReleaseCapture();
    HidePreview(kw);
    if (kw->pen.pendingMode >= 0) {
        if (!SetMode(kw, kw->pen.pendingMode)) ShowFallbackSkin(kw);
        kw->pen.pendingMode = -1;
    }
    const int old = kw->pen.pressedKey;
    kw->pen.pressedKey = 0;
    kw->pen.penDownX = 0;
    kw->pen.penDownY = 0;
    if (old != 0) RefreshKey(kw, old);
}

BOOL OnRepeatTimer(KeyboardWindow* kw) {
    if (kw->pen.pressedKey == 0) return TRUE;
    // The long press selects the alternative, which acts at pen-up like any
    // key (a long press on Shift acts as Caps).
    const INT alternative = AdvGestureKey(kw->layout, kw->layout.keyMap.keys[kw->pen.pressedKey].code);
    if (alternative) {
        // The keyboard shows the key that will act: the first key comes up,
        // its alternative goes down.
        const int first = kw->pen.pressedKey;
        kw->pen.pressedKey = alternative;
        RefreshKey(kw, first);
        RefreshKey(kw, alternative);
        KillTimer(kw->window, REPEAT_RATE_TIMER);
        return FALSE;
    }
    // Modifiers, modes and texts do not repeat.
    if (!PerformKeyAction(kw, kw->pen.pressedKey, TRUE)) {
        KillTimer(kw->window, REPEAT_RATE_TIMER);
        return FALSE;
    }
    return TRUE;
}
