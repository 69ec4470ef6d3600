// What the keyboard shows: the current mode's image, the key fonts and the
// Back glyph, the back buffer every paint copies from, and the key preview
// popup with its picture. Painting and the preview own it (keyboard/render);
// a mode switch sets the mode image and the settings make the key fonts
// (keyboard/layout).
#pragma once

#include <cstdlib>

#include <windows.h>

#include "keyboard/files/gdi_handles.h"
#include "keyboard/state/back_buffer.h"
#include "keyboard/state/tinted_glyph.h"

struct SkinView {
    HBITMAP modeImage = nullptr;       // one of the skin's images, not owned
    BITMAP* modeImageInfo = nullptr;   // owned copy; null when there is no image
    BitmapHandle backGlyph;
    TintedGlyph backGlyphTints[kTintedGlyphModes];  // per mode, made on first use
    FontHandle keyFont;
    FontHandle largeKeyFont;

    // Key preview.
    HWND previewWindow = nullptr;
    BitmapHandle zoomImage;
    INT zoomWidth = 0;
    INT zoomHeight = 0;

    BackBuffer backBuffer;

    SkinView() = default;
    ~SkinView() { std::free(modeImageInfo); }
    SkinView(const SkinView&) = delete;
    SkinView& operator=(const SkinView&) = delete;
};
