// The keyboard is painted into its back buffer and copied from there; the
// window never erases. A state change repaints only its region into the
// buffer and invalidates only that, so the screen never flickers.
#include "keyboard/render/painting.h"

#include <cstdlib>

#include "foundation/trace_log.h"
#include "keyboard/render/key_drawing.h"
#include "keyboard/render/key_preview.h"
#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/sip_geometry.h"

namespace {

constexpr COLORREF kTransparentColour = 0x00FF00FF;

int PanelWidthOrDefault(const KeyboardWindow* kw) { return kw->view.modeImageInfo ? CurrentPanelWidth(kw) : 240; }

bool CreateBackBuffer(KeyboardWindow* kw, HDC dc) {
    RECT client = {};
    GetClientRect(kw->window, &client);
    BackBuffer& b = kw->view.backBuffer;
    b.width = client.right - client.left;
    b.height = client.bottom - client.top;
    b.dc.Reset(CreateCompatibleDC(dc));
    b.bitmap.Reset(b.dc ? CreateCompatibleBitmap(dc, b.width, b.height) : nullptr);
    if (!b.dc || !b.bitmap) {
        ReleaseBackBuffer(kw);
        return false;
    }
    b.previous = SelectObject(b.dc, b.bitmap);
    // What no panel covers shows white, as the window's class asks.
    FillRect(b.dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return true;
}

}  // namespace

void ReleaseBackBuffer(KeyboardWindow* kw) {
    kw->view.backBuffer.Clear();
}

BOOL BitBltRect(KeyboardWindow* kw, HDC dc, int left, int top, int right, int bottom, BOOL pressed) {
    const SkinDescription& skin = kw->layout.skin;
    const int panelWidth = PanelWidthOrDefault(kw);
    const int offset = panelWidth * ((skin.hasMap ? 1 : 0) + (pressed && skin.hasPressedState ? 1 : 0));
    const int scale = kw->layout.scale > 0 ? kw->layout.scale : 1;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (kw->view.modeImageInfo) {
        if (right > scale * panelWidth) right = scale * panelWidth;
        if (bottom > scale * kw->view.modeImageInfo->bmHeight) bottom = scale * kw->view.modeImageInfo->bmHeight;
    }
    if (!kw->view.modeImage) return FALSE;
    int sl = left, st = top, sr = right, sb = bottom;
    if (scale >= 2) sl /= scale, st /= scale, sr /= scale, sb /= scale;
    if (TransparentImage(dc, left, top, right - left, bottom - top, kw->view.modeImage, sl + offset, st, sr - sl, sb - st,
                         kTransparentColour))
        return TRUE;
    const DWORD error = GetLastError();
    TraceMessage(u"BitBltRect: from: %d,%d,%d,%d", sl, st, sr, sb);
    TraceMessage(u"to: %d,%d,%d,%d", left, top, right, bottom);
    TraceMessage(u"BitBltRect: TransparentImage failed (BMP:0x%X, Err=%d(0x%X))\n", HandleValue(kw->view.modeImage), error,
                 error);
    return FALSE;
}

namespace {

// A rectangular pressed key whose panel has no transparent pixel paints
// every pixel of a region that lies within it: the released look under it
// would be painted over unseen. The calculator keeps its display rectangle
// from the labels, so it always paints them.
bool PressedKeyCovers(const KeyboardWindow* kw, const RECT* region) {
    const int pressed = kw->pen.pressedKey;
    if (kw->layout.currentMode == kModeCalc || pressed <= 0 || pressed >= kKeyCount ||
        !kw->layout.skin.hasPressedState || !HasOpaquePressedPanel(&kw->layout.skin, kw->view.modeImage))
        return false;
    const KeyDefinition& k = kw->layout.keyMap.keys[pressed];
    return k.mapColour == 0 && region->left >= k.rect.left && region->top >= k.rect.top &&
           region->right <= k.rect.right && region->bottom <= k.rect.bottom && region->left < region->right &&
           region->top < region->bottom;
}

}  // namespace

// A keyboard that could not show any skin, the fallback's included, says so
// where its keys would be, rather than staying blank.
void PaintCannotShowSkin(KeyboardWindow* kw, HDC dc) {
    RECT client = {};
    GetClientRect(kw->window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    InflateRect(&client, -4, -4);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0x000000);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DrawTextW(dc,
              u"Zantro Keyboard cannot show any skin.\n"
              u"Please reinstall Zantro Keyboard Pro.",
              -1, &client, DT_CENTER | DT_WORDBREAK);
    SelectObject(dc, previous);
}

void PaintRegion(KeyboardWindow* kw, HDC dc, const RECT* region) {
    if (kw->layout.cannotShowSkin && !kw->view.modeImage) {
        PaintCannotShowSkin(kw, dc);
        return;
    }
    // Labels of neighbouring keys may reach into the region; what lies
    // outside it stays as painted before.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, region->left, region->top, region->right, region->bottom);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(kw->layout.skin.textColor));
    HGDIOBJ previousFont = kw->view.keyFont ? SelectObject(dc, kw->view.keyFont) : nullptr;
    if (!PressedKeyCovers(kw, region)) DrawKeyLabels(kw, dc, region);
    if (kw->pen.pressedKey != 0) DrawPressedKey(kw, dc, kw->pen.pressedKey, region);
    DrawLatchedKeys(kw, dc, region);
    if (previousFont) SelectObject(dc, previousFont);
    RestoreDC(dc, saved);
}

void PaintKeyboard(KeyboardWindow* kw, HDC dc, const RECT* update) {
    if (!kw->view.backBuffer.dc) {
        if (!CreateBackBuffer(kw, dc)) return;
        RECT all = {0, 0, kw->view.backBuffer.width, kw->view.backBuffer.height};
        PaintRegion(kw, kw->view.backBuffer.dc, &all);
    }
    BitBlt(dc, update->left, update->top, update->right - update->left, update->bottom - update->top,
           kw->view.backBuffer.dc, update->left, update->top, SRCCOPY);
}

void RefreshKeyboard(KeyboardWindow* kw, const RECT* region) {
    if (!kw->window || !IsWindow(kw->window)) return;
    RECT client = {};
    GetClientRect(kw->window, &client);
    const RECT* area = region ? region : &client;
    const BackBuffer& b = kw->view.backBuffer;
    if (b.dc && b.width == client.right - client.left && b.height == client.bottom - client.top)
        PaintRegion(kw, b.dc, area);
    else
        ReleaseBackBuffer(kw);
    InvalidateRect(kw->window, area, FALSE);
}

void ReleaseModeImages(KeyboardWindow* kw, HBITMAP keep) {
    ReleaseSkinImages(&kw->layout.skin, keep);
    if (!keep) DestroyPreview(kw, FALSE);
    if (keep != kw->view.modeImage) {
        kw->view.modeImage = nullptr;
        std::free(kw->view.modeImageInfo);
        kw->view.modeImageInfo = nullptr;
    }
}
