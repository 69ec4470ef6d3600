// The keyboard window's life: made with the SIP window, freed with it. Its
// record is read by every part below the host; making and freeing it needs
// them all, so this is the host's.
#include "keyboard/render/key_preview.h"
#include "keyboard/render/painting.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/module_state.h"

namespace {
constexpr int kBackGlyphResource = 120;
}

KeyboardWindow::KeyboardWindow() {
    imInfo.cbSize = sizeof(IMINFO);
    imInfo.fdwFlags = SIPF_DOCKED | SIPF_LOCKED;
    layout.scale = GetSystemMetrics(SM_CXSCREEN) / 240;
    view.backGlyph.Reset(LoadBitmapW(moduleInstance, MAKEINTRESOURCEW(kBackGlyphResource)));
}

KeyboardWindow::~KeyboardWindow() {
    // The popup paints from the rest, so it goes first, its class with it;
    // then the skin's images. Fonts, glyphs, the back buffer, the variant
    // table, the sound name and the calculator go with their parts.
    DestroyPreview(this, TRUE);
    ReleaseModeImages(this, nullptr);
}
