#include "keyboard/layout/modifiers.h"

#include "keyboard/render/painting.h"
#include "keyboard/state/keyboard_window.h"

void ReleaseModifiers(KeyboardWindow* kw, BOOL notify) {
    if (!notify) {
        kw->shiftOn = FALSE;
        kw->ctrlOn = FALSE;
        kw->accentLayer = 0;
        kw->variantIndex = 0;
        return;
    }
    if (kw->shiftOn) {
        kw->shiftOn = FALSE;
        RefreshKeyboard(kw, nullptr);
        if (kw->callback) kw->callback->SendVirtualKey(VK_SHIFT, KEYEVENTF_KEYUP);
    }
    if (kw->ctrlOn) {
        kw->ctrlOn = FALSE;
        RefreshKeyboard(kw, nullptr);
        if (kw->callback) kw->callback->SendVirtualKey(VK_CONTROL, KEYEVENTF_KEYUP);
    }
    if (kw->accentLayer || kw->variantIndex) {
        kw->accentLayer = 0;
        kw->variantIndex = 0;
        RefreshKeyboard(kw, nullptr);
    }
}
