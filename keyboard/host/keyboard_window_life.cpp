// The keyboard window's life: made with the SIP window, freed with it. Its
// record is read by every part below the host; making and freeing it needs
// them all, so this is the host's.
#include <cstdlib>

#include "keyboard/layout/variant_table.h"
#include "keyboard/render/label_drawing.h"
#include "keyboard/render/key_preview.h"
#include "keyboard/render/painting.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/module_state.h"

namespace {
constexpr int kBackGlyphResource = 120;
}

KeyboardWindow::KeyboardWindow()
    : callback(nullptr),
      secondCallback(nullptr),
      imInfo{},
      scale(GetSystemMetrics(SM_CXSCREEN) / 240),
      modeImage(nullptr),
      modeImageInfo(nullptr),
      backGlyph(nullptr),
      backGlyphTints{},
      keyFont(nullptr),
      largeKeyFont(nullptr),
      previewWindow(nullptr),
      zoomImage(nullptr),
      zoomWidth(0),
      zoomHeight(0),
      pressedKey(0),
      penDownX(0),
      penDownY(0),
      pendingMode(-1),
      shiftOn(FALSE),
      capsOn(FALSE),
      ctrlOn(FALSE),
      accentLayer(0),
      variantIndex(0),
      variantCount(0),
      variantTable(nullptr),
      skinName{},
      primaryLanguage{},
      secondaryLanguage{},
      activeLanguage(1),
      textMode(0),
      currentMode(0),
      numMode(2),
      autorepeat(FALSE),
      repeatDelay(0),
      repeatRate(0),
      gestures(FALSE),
      gestureThreshold(0),
      previewMiddle(FALSE),
      sound(nullptr),
      soundData(nullptr),
      skinErrorReported(FALSE),
      keyMapErrorReported(FALSE),
      modeErrorReported(FALSE),
      backBuffer{},
      keyMap{},
      window(nullptr),
      parentWindow(nullptr),
      instance(nullptr) {
    imInfo.cbSize = sizeof(IMINFO);
    imInfo.fdwFlags = SIPF_DOCKED | SIPF_LOCKED;
    backGlyph = LoadBitmapW(moduleInstance, MAKEINTRESOURCEW(kBackGlyphResource));
}

KeyboardWindow::~KeyboardWindow() {
    DestroyPreview(this, TRUE);
    ReleaseModeImages(this, nullptr);
    ReleaseVariantTable(this);
    if (keyFont) DeleteObject(keyFont);
    if (largeKeyFont) DeleteObject(largeKeyFont);
    if (backGlyph) DeleteObject(backGlyph);
    for (TintedGlyph& tint : backGlyphTints) ReleaseTintedGlyph(&tint);
    keyFont = largeKeyFont = nullptr;
    backGlyph = nullptr;
    ReleaseSound(this);
    ReleaseBackBuffer(this);
    std::free(modeImageInfo);
    modeImageInfo = nullptr;
    // The skin description, then the calculator, go with their members.
}
