#include "keyboard/input/gestures.h"

#include <cstdlib>

#include "keyboard/input/adv_gestures.h"
#include "keyboard/input/key_actions.h"
#include "keyboard/keys/key_output.h"
#include "keyboard/layout/apply_settings.h"
#include "keyboard/state/keyboard_window.h"

namespace {

// Across more than three quarters of the screen.
bool IsLongStroke(int length) { return length > 3 * GetSystemMetrics(SM_CXSCREEN) / 4; }

BOOL HorizontalStroke(KeyboardWindow* kw, int dx) {
    const int t = kw->settings.gestureThreshold;
    if (dx > t) {
        if (IsLongStroke(dx)) {
            StepSkin(kw, TRUE);
        } else {
            // The next key comes unshifted, without a word to the application.
            kw->pen.shiftOn = kw->pen.capsOn;
            SendKeyCharacter(kw, 0x08, 0x08);
        }
        return TRUE;
    }
    if (-dx > t) {
        if (IsLongStroke(-dx))
            StepSkin(kw, FALSE);
        else
            SendKeyCharacter(kw, 0x20, 0x20);
        return TRUE;
    }
    return FALSE;
}

BOOL VerticalStroke(KeyboardWindow* kw, int dy) {
    const int t = kw->settings.gestureThreshold;
    if (-dy > t) {
        SendKeyCharacter(kw, 0x0D, 0x0D);
        return TRUE;
    }
    if (dy > t) {
        // The calculator has no shifted keys: its key acts as tapped.
        if (kw->layout.currentMode == kModeCalc) return FALSE;
        const INT alternative = AdvGestureKey(kw->layout, kw->layout.keyMap.keys[kw->pen.pressedKey].code);
        if (alternative)
            kw->pen.pressedKey = alternative;
        else
            kw->pen.shiftOn = !kw->pen.capsOn;  // shifted, whatever Caps says
        PerformKeyAction(kw, kw->pen.pressedKey, FALSE);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

BOOL EvaluateGesture(KeyboardWindow* kw, int x, int y) {
    if (!kw->settings.gestures || !kw->callback) return FALSE;
    // Positive dx: the pen moved left; positive dy: it moved up.
    const int dx = kw->pen.penDownX - x;
    const int dy = kw->pen.penDownY - y;
    if (std::abs(dx) > std::abs(dy)) return HorizontalStroke(kw, dx);
    return VerticalStroke(kw, dy);
}
