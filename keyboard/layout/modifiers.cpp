/*
 * Unlatches Shift, Ctrl and the layers, clearing each flag before the repaint so the keys are
 * drawn released, and sending the key-up last if there is a callback.
 */
#include "keyboard/layout/modifiers.h"

#include "keyboard/render/painting.h"
#include "keyboard/state/keyboard_window.h"

void ReleaseModifiers(KeyboardWindow* kw, BOOL notify) {
    // No key-up goes out here, and a later notifying call finds nothing latched to send.
    if (!notify) {
        kw->pen.shiftOn = FALSE;
        kw->pen.ctrlOn = FALSE;
        kw->pen.accentLayer = 0;
        kw->pen.variantIndex = 0;
        return;
    }
    if (kw->pen.shiftOn) {
        kw->pen.shiftOn = FALSE;
        RefreshKeyboard(kw, nullptr);
        if (kw->callback) kw->callback->SendVirtualKey(VK_SHIFT, KEYEVENTF_KEYUP);
    }
    if (kw->pen.ctrlOn) {
        kw->pen.ctrlOn = FALSE;
        RefreshKeyboard(kw, nullptr);
        if (kw->callback) kw->callback->SendVirtualKey(VK_CONTROL, KEYEVENTF_KEYUP);
    }
    if (kw->pen.accentLayer || kw->pen.variantIndex) {
        kw->pen.accentLayer = 0;
        kw->pen.variantIndex = 0;
        RefreshKeyboard(kw, nullptr);
    }
}
