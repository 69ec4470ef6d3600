#include "keyboard/render/key_drawing.h"

#include "keyboard/state/keyboard_window.h"
#include "keyboard/state/sip_geometry.h"
#include "keyboard/render/label_drawing.h"
#include "keyboard/render/painting.h"

namespace {

constexpr COLORREF kTransparentColour = 0x00FF00FF;

// Touching edges do not count: a key ending at x = 40 does not meet a region starting at 40.
bool Intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// "HideLabels" 1 keeps the labels of characters, the variant key and the
// Fx texts; 0 keeps all, anything else none.
bool LabelAllowed(int hideLabels, INT code) {
    if (hideLabels == 0) return true;
    if (hideLabels != 1) return false;
    return (code >= 0 && code < 0x10000) || code == 0x10104 || (code >= 0x10201 && code <= 0x1020E);
}

// Text labels are clipped to their rectangle, so one that lies wholly outside
// the region leaves nothing in it: a key press then draws its own label, not
// those of the neighbours whose edges it touches. The Backspace glyph and the
// calculator's display may reach past that rectangle and are always drawn.
bool LabelReaches(const KeyLayout& layout, const KeyDefinition& k, const RECT& label, const RECT& region) {
    if (layout.currentMode == kModeCalc || k.code == 0x10008 || k.shiftedCode == 0x10008) return true;
    return Intersects(label, region);
}

bool IsLatched(const PenState& pen, const KeyDefinition& k) {
    if (pen.shiftOn && k.code == 0x10010) return true;
    if (pen.capsOn && k.code == 0x10014) return true;
    if (pen.ctrlOn && k.code == 0x10011) return true;
    const INT accent = 0x20000 + pen.accentLayer;
    return pen.accentLayer != 0 && (accent == k.code || accent == k.shiftedCode);
}

}  // namespace

BOOL KeyLabelled(const KeyboardWindow* kw, int key) {
    if (key < 0 || key >= kKeyCount) return FALSE;
    const INT code = kw->layout.keyMap.keys[key].code;
    if (code == 0) return FALSE;
    const bool allLabelled = kw->layout.currentMode == kModeCalc || kw->layout.currentMode == kModeFx;
    return allLabelled || LabelAllowed(kw->layout.skin.hideLabels, code);
}

RECT KeyLabelArea(const KeyboardWindow* kw, int key) {
    const int inset = 2 * GetSystemMetrics(SM_CXBORDER);
    const RECT& k = kw->layout.keyMap.keys[key].rect;
    return RECT{k.left + inset, k.top + inset, k.right - inset, k.bottom - inset};
}

void DrawKeyLabels(KeyboardWindow* kw, HDC dc, const RECT* region) {
    BitBltRect(kw, dc, region->left, region->top, region->right, region->bottom, FALSE);
    for (int key = 0; key < kKeyCount; ++key) {
        const KeyDefinition& k = kw->layout.keyMap.keys[key];
        if (!KeyLabelled(kw, key) || !Intersects(k.rect, *region)) continue;
        RECT r = KeyLabelArea(kw, key);
        if (LabelReaches(kw->layout, k, r, *region)) DrawKeyLabel(kw, dc, key, &r);
    }
}

void DrawPressedKey(KeyboardWindow* kw, HDC dc, int key, const RECT* region) {
    if (key <= 0 || key >= kKeyCount) return;
    const KeyDefinition& k = kw->layout.keyMap.keys[key];
    if (!Intersects(k.rect, *region)) return;
    if (k.mapColour != 0)
        DrawShapedPressedKey(kw, dc, key);
    else
        BitBltRect(kw, dc, k.rect.left, k.rect.top, k.rect.right, k.rect.bottom, TRUE);
    if (!LabelAllowed(kw->layout.skin.hideLabels, k.code)) return;
    RECT r = {k.rect.left + 1, k.rect.top + 1, k.rect.right + 1, k.rect.bottom + 1};
    DrawKeyLabel(kw, dc, key, &r);
}

void DrawShapedPressedKey(KeyboardWindow* kw, HDC dc, int key) {
    if (!kw->view.modeImage || !kw->view.modeImageInfo) return;
    const KeyDefinition& k = kw->layout.keyMap.keys[key];
    const int scale = kw->layout.scale > 0 ? kw->layout.scale : 1;
    const int w = (k.rect.right - k.rect.left) / scale;
    const int h = (k.rect.bottom - k.rect.top) / scale;
    if (w <= 0 || h <= 0) return;
    const int sx = k.rect.left / scale;
    const int sy = k.rect.top / scale;
    const int panelWidth = CurrentPanelWidth(kw);
    const int normalOffset = panelWidth * (kw->layout.skin.hasMap ? 1 : 0);
    const int pressedOffset = panelWidth * ((kw->layout.skin.hasMap ? 1 : 0) + (kw->layout.skin.hasPressedState ? 1 : 0));

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC layerDc = CreateCompatibleDC(dc);
    HBITMAP layer = layerDc ? CreateDIBSection(layerDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!layer) {
        if (layerDc) DeleteDC(layerDc);
        return;
    }
    HGDIOBJ previous = SelectObject(layerDc, layer);
    for (const int offset : {normalOffset, pressedOffset}) {
        TransparentImage(layerDc, 0, 0, w, h, kw->view.modeImage, offset + sx, sy, w, h, kTransparentColour);
        // The map panel over it, with the key's own colour left out.
        TransparentImage(layerDc, 0, 0, w, h, kw->view.modeImage, sx, sy, w, h, k.mapColour);
        if (scale < 2)
            BitBlt(dc, k.rect.left, k.rect.top, w, h, layerDc, 0, 0, SRCINVERT);
        else
            StretchBlt(dc, k.rect.left, k.rect.top, w * scale, h * scale, layerDc, 0, 0, w, h, SRCINVERT);
    }
    SelectObject(layerDc, previous);
    DeleteObject(layer);
    DeleteDC(layerDc);
}

void DrawLatchedKeys(KeyboardWindow* kw, HDC dc, const RECT* region) {
    if (!kw->pen.shiftOn && !kw->pen.capsOn && !kw->pen.ctrlOn && !kw->pen.accentLayer) return;
    // The key under the pen is drawn pressed already; a shaped key's look is
    // laid by XOR, so a second drawing would take it off again.
    for (int key = 0; key < kKeyCount; ++key)
        if (key != kw->pen.pressedKey && IsLatched(kw->pen, kw->layout.keyMap.keys[key]))
            DrawPressedKey(kw, dc, key, region);
}
