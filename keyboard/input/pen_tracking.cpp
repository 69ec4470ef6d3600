// The pen on the keyboard. Key actions, gestures and feedback come with the
// key maps; until then a key under the pen is shown pressed, with its
// preview, and released, and lifting the pen performs nothing.
#include "keyboard/input/pen_tracking.h"

#include "keyboard/layout/mode_switch.h"
#include "keyboard/render/key_preview.h"
#include "keyboard/render/painting.h"
#include "keyboard/resources/key_map_colour.h"
#include "keyboard/window/keyboard_window.h"

namespace {

// A long press on these keys selects the alternative of the same row.
struct AdvGesture {
    INT code;
    INT alternative;
    INT alternativeKey;
};
constexpr AdvGesture kAdvGestureTable[] = {
    {0x10010, 0x10014, 28},  // Shift: Caps
    {0x10104, 0x10102, 62},  // variant key: language switch
    {0x10100, 0x10101, 53},  // "123": "Fx"
};

// The alternative code of a key code, 0 when it has none.
INT LookupAdvGesture(INT code, INT* alternativeKey) {
    for (const AdvGesture& g : kAdvGestureTable) {
        if (g.code != code) continue;
        if (alternativeKey) *alternativeKey = g.alternativeKey;
        return g.alternative;
    }
    return 0;
}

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
    ShowPreview(kw);
    const INT code = kw->keyMap.keys[kw->pressedKey].code;
    if (kw->currentMode != kModeCalc &&
        (kw->autorepeat || (kw->skin.advGestures && LookupAdvGesture(code, nullptr) != 0)))
        SetTimer(kw->window, REPEAT_DELAY_TIMER, static_cast<UINT>(kw->repeatDelay), nullptr);
}

void OnPenMove(KeyboardWindow* kw, int x, int y) {
    if (StillOnPressedKey(kw, x, y)) return;
    StopTimers(kw);
    if (kw->gestures) return;
    const int key = HitTestKey(kw, x, y);
    if (key == kw->pressedKey) return;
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
    ShowPreview(kw);
}

void OnPenUp(KeyboardWindow* kw, int /*x*/, int /*y*/) {
    StopTimers(kw);
    ReleaseCapture();
    HidePreview(kw);
    if (kw->pendingMode >= 0) {
        if (!SetMode(kw, kw->pendingMode)) {
            lstrcpynW(kw->skinName, u"iSkin", kSkinNameChars);
            lstrcpynW(kw->primaryLanguage, u"US", kLanguageChars);
            // The text mode the settings chose; with Large, 0 is refused.
            SetMode(kw, kw->textMode);
        }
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
    // Nothing repeats before keys have actions.
    KillTimer(kw->window, REPEAT_RATE_TIMER);
    return FALSE;
}
