#include "keyboard/host/rotation.h"

#include "keyboard/layout/mode_switch.h"
#include "keyboard/render/key_preview.h"
#include "keyboard/render/painting.h"
#include "keyboard/state/keyboard_window.h"

void HandleRotation(KeyboardWindow* kw) {
    const BOOL landscape = GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN) ? TRUE : FALSE;
    if (landscape == (kw->layout.skin.landscape ? TRUE : FALSE)) return;
    kw->layout.skin.landscape = landscape;
    const bool hadPreview = kw->view.previewWindow != nullptr;
    ReleaseModeImages(kw, nullptr);
    // A picture of the new orientation that cannot be shown would leave the
    // keyboard without keys; the other switches fall back, so this one does.
    if (!SetMode(kw, kw->layout.currentMode)) ShowFallbackSkin(kw);
    if (hadPreview) CreatePreview(kw);
}
