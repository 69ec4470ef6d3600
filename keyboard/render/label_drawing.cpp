#include "keyboard/render/label_drawing.h"

#include <vector>

#include "keyboard/state/keyboard_window.h"
#include "keyboard/render/key_label.h"

namespace {

constexpr WCHAR kEllipsis = 0x2026;
constexpr int kFxFittedFrom = 6;  // shorter Fx labels are never cut

// A 24-bit bitmap of w x h in a memory DC of its own.
struct ColourLayer {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;

    // Any step may fail and leaves bitmap null, which is what users of the layer test before
    // drawing.
    ColourLayer(HDC compatible, int w, int h) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        dc = CreateCompatibleDC(compatible);
        if (dc) bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap) previous = SelectObject(dc, bitmap);
    }
    ~ColourLayer() {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        if (previous) SelectObject(dc, previous);
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
    }
    // A copy would release the same handles a second time.
    ColourLayer(const ColourLayer&) = delete;
    ColourLayer& operator=(const ColourLayer&) = delete;
};

bool IsPlainLetter(const WCHAR* label) {
    const WCHAR c = label[0];
    return label[1] == 0 && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
}

COLORREF LabelColour(const KeyboardWindow* kw, int key, const WCHAR* label) {
    const SkinDescription& skin = kw->layout.skin;
    if ((key == 1 || key == 100) && skin.modifSwitchColor != skin.textColor)
        return static_cast<COLORREF>(skin.modifSwitchColor);
    if ((kw->pen.variantIndex > 0 || kw->pen.accentLayer >= 2) && IsPlainLetter(label)) {
        // A dotless i shows the plain i of its own key, not a fallback.
        if (!(label[0] == u'i' && kw->layout.keyMap.keys[key].code == 0x131))
            return static_cast<COLORREF>(skin.noDiakrColor);
    }
    return static_cast<COLORREF>(skin.textColor);
}

// A 6 x 6 indicator glyph stretched to side pixels at (x, y), its black
// pixels in the display's text colour: black alone would vanish on a skin
// with a dark display.
void DrawIndicator(HDC dc, HBITMAP glyph, int x, int y, int side) {
    if (!glyph || side <= 0) return;
    ColourLayer layer(dc, side, side);
    if (!layer.bitmap) {
        TransparentImage(dc, x, y, side, side, glyph, 0, 0, 6, 6, 0x00FFFFFF);
        return;
    }
    RECT all = {0, 0, side, side};
    HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
    FillRect(layer.dc, &all, brush);
    DeleteObject(brush);
    // Two XORs with the same colour cancel out, except where black was drawn between them: black
    // is 0, and 0 XOR colour is the colour. On white with colour 0x0000FF, the background goes to
    // 0xFFFF00 and back to 0xFFFFFF, while glyph pixels go to 0 and end as 0x0000FF. This relies
    // on the glyph's pixels being pure black.
    BitBlt(dc, x, y, side, side, layer.dc, 0, 0, SRCINVERT);
    TransparentImage(dc, x, y, side, side, glyph, 0, 0, 6, 6, 0x00FFFFFF);
    BitBlt(dc, x, y, side, side, layer.dc, 0, 0, SRCINVERT);
}

}  // namespace

void FitFxLabel(HDC dc, WCHAR* label, int available) {
    const int length = lstrlenW(label);
    for (int i = kFxFittedFrom; i < length; ++i) {
        SIZE size = {};
        // Measures the first i + 1 characters. If "Function" fits with 7 characters but not with
        // 8, the loop stops at i = 7 and leaves "Functi" plus the ellipsis, 7 characters again.
        // The ellipsis itself is not measured.
        GetTextExtentPoint32W(dc, label, i + 1, &size);
        if (size.cx <= available) continue;
        label[i - 1] = kEllipsis;
        label[i] = 0;
        return;
    }
}

void DrawTintedGlyph(HDC dc, HBITMAP glyph, const RECT* rect, COLORREF colour) {
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0 || !glyph) return;
    ColourLayer layer(dc, w, h);
    if (!layer.bitmap) return;
    RECT all = {0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(layer.dc, &all, brush);
    DeleteObject(brush);
    // The average side rounded down to a multiple of 16, so the glyph is enlarged by a whole
    // factor: 40 x 36 gives 76 / 32 = 2, thus 32 pixels. Where w + h is below 32 this is 0 and no
    // glyph is drawn.
    const int a = ((w + h) / 32) * 16;
    BitBlt(dc, rect->left, rect->top, w, h, layer.dc, 0, 0, SRCINVERT);
    if (a > 0)
        TransparentImage(dc, rect->left + (w - a) / 2, rect->top + (h - a) / 2, a, a, glyph, 0, 0, 16, 16, 0x00FFFFFF);
    BitBlt(dc, rect->left, rect->top, w, h, layer.dc, 0, 0, SRCINVERT);
}

void ReleaseTintedGlyph(TintedGlyph* cache) {
    cache->bitmap.Reset();
    cache->source = nullptr;
    cache->colour = cache->key = 0;
    cache->size = 0;
}

namespace {

// The glyph stretched to size x size as DrawTintedGlyph draws it, each of
// its pixels p turned into p XOR colour (what the two inverting blits leave),
// the rest in a key colour that no glyph pixel has.
bool MakeTintedGlyph(HDC dc, TintedGlyph* cache, HBITMAP glyph, int size, COLORREF colour) {
    ReleaseTintedGlyph(cache);
    ColourLayer layer(dc, size, size);
    if (!layer.bitmap) return false;
    RECT all = {0, 0, size, size};
    FillRect(layer.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    TransparentImage(layer.dc, 0, 0, size, size, glyph, 0, 0, 16, 16, 0x00FFFFFF);
    DIBSECTION section = {};
    if (GetObjectW(layer.bitmap, sizeof section, &section) != static_cast<int>(sizeof section) ||
        !section.dsBm.bmBits)
        return false;
    BYTE* bits = static_cast<BYTE*>(section.dsBm.bmBits);
    const int stride = section.dsBm.bmWidthBytes;
    // Bytes run blue, green, red; a COLORREF is 0x00BBGGRR.
    const BYTE tint[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    const COLORREF keys[] = {0x00FF00FF, 0x0000FF00, 0x00010203, 0x00FEFDFC};
    bool used[4] = {};
    // White is what the glyph leaves alone; a tinted pixel may turn white.
    std::vector<bool> outside(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            BYTE* p = bits + static_cast<size_t>(y) * stride + 3 * static_cast<size_t>(x);
            if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF) {
                outside[static_cast<size_t>(y) * size + x] = true;
                continue;
            }
            p[0] ^= tint[0], p[1] ^= tint[1], p[2] ^= tint[2];
            const COLORREF c = RGB(p[2], p[1], p[0]);
            for (int k = 0; k < 4; ++k) used[k] = used[k] || c == keys[k];
        }
    int k = 0;
    while (k < 4 && used[k]) ++k;
    if (k == 4) return false;  // every key colour taken: drawn the long way
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (outside[static_cast<size_t>(y) * size + x]) {
                BYTE* p = bits + static_cast<size_t>(y) * stride + 3 * static_cast<size_t>(x);
                p[0] = GetBValue(keys[k]), p[1] = GetGValue(keys[k]), p[2] = GetRValue(keys[k]);
            }
    SelectObject(layer.dc, layer.previous);
    cache->bitmap.Reset(layer.bitmap);
    layer.bitmap = nullptr;
    layer.previous = nullptr;
    cache->source = glyph;
    cache->colour = colour;
    cache->key = keys[k];
    cache->size = size;
    return true;
}

}  // namespace

void DrawCachedTintedGlyph(HDC dc, TintedGlyph* cache, HBITMAP glyph, const RECT* rect, COLORREF colour) {
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0 || !glyph) return;
    const int a = ((w + h) / 32) * 16;
    if (a <= 0) return;  // the two inverting blits of nothing leave the pixels as they were
    const bool kept = cache->bitmap && cache->source == glyph && cache->colour == colour && cache->size == a;
    if (!kept && !MakeTintedGlyph(dc, cache, glyph, a, colour)) {
        DrawTintedGlyph(dc, glyph, rect, colour);
        return;
    }
    TransparentImage(dc, rect->left + (w - a) / 2, rect->top + (h - a) / 2, a, a, cache->bitmap, 0, 0, a, a,
                     cache->key);
}

void DrawCalculatorDisplay(KeyboardWindow* kw, HDC dc, const RECT* rect) {
    Calculator& calc = kw->calculator;
    // One unit per 240 pixels of screen width, at least 1: 480 gives 2, 800 gives 3. Margins and
    // indicators scale with it.
    const int a = GetSystemMetrics(SM_CXSCREEN) / 240 > 0 ? GetSystemMetrics(SM_CXSCREEN) / 240 : 1;
    RECT r = {rect->left + 3 * a, rect->top + 3 * a, rect->right - 3 * a, rect->bottom - 3 * a};
    calc.displayRect = r;
    HGDIOBJ previousFont = calc.displayFont ? SelectObject(dc, calc.displayFont) : nullptr;
    DrawTextW(dc, calc.displayText, -1, &r, DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    if (previousFont) SelectObject(dc, previousFont);
    // The indicators sit at the left edge, one at the top and one at the bottom, because the text
    // is aligned to the right.
    if (calc.memoryOn) DrawIndicator(dc, calc.memoryGlyph, r.left + a, r.top, 6 * a);
    if (calc.historyOn) DrawIndicator(dc, calc.historyGlyph, r.left + a, r.bottom - 6 * a, 6 * a);
}

KeyLabelKind LayOutKeyLabel(KeyboardWindow* kw, HDC dc, int key, const RECT* rect, WCHAR* label, int capacity,
                            RECT* box, BOOL* centred) {
    const KeyDefinition& k = kw->layout.keyMap.keys[key];
    const SkinDescription& skin = kw->layout.skin;
    const int mode = kw->layout.currentMode;
    if ((mode == kModeNumSmall || mode == kModeNumLarge) && !skin.drawNumLabels) return LabelNone;
    if (mode == kModeCalc) return LabelNone;
    // A Backspace whose shifted code is Backspace again keeps its glyph
    // shifted too, rather than going blank.
    if (k.code == 0x10008 && ((kw->pen.shiftOn ? 1 : 0) == (kw->pen.capsOn ? 1 : 0) || k.shiftedCode == 0x10008))
        return LabelGlyph;
    if (!GetKeyLabel(kw, key, label, capacity)) return LabelNone;
    RECT r = {rect->left + 1, rect->top + 1, rect->right, rect->bottom};
    *centred = mode != kModeFx || key == 1;
    // A left-aligned label keeps the border of the key's edge again, as a
    // centred one keeps it by its centring; on a larger screen the skin's
    // edges are larger, as the calculator display's inset is.
    if (!*centred) {
        const int factor = GetSystemMetrics(SM_CXSCREEN) / 240 > 0 ? GetSystemMetrics(SM_CXSCREEN) / 240 : 1;
        r.left += 2 * GetSystemMetrics(SM_CXBORDER) * factor;
    }
    if (mode == kModeFx && lstrlenW(label) > kFxFittedFrom) FitFxLabel(dc, label, r.right - r.left);
    *box = r;
    return LabelText;
}

void DrawKeyLabel(KeyboardWindow* kw, HDC dc, int key, const RECT* rect) {
    const KeyDefinition& k = kw->layout.keyMap.keys[key];
    const SkinDescription& skin = kw->layout.skin;
    if (kw->layout.currentMode == kModeCalc) {
        if (k.code != 0x10302) return;
        SetTextColor(dc, static_cast<COLORREF>(skin.calcResultColor));
        DrawCalculatorDisplay(kw, dc, rect);
        SetTextColor(dc, static_cast<COLORREF>(skin.textColor));
        return;
    }
    WCHAR label[kKeyLabelChars];
    RECT r = {};
    BOOL centred = TRUE;
    switch (LayOutKeyLabel(kw, dc, key, rect, label, kKeyLabelChars, &r, &centred)) {
        case LabelNone: return;
        case LabelGlyph: {
            const int mode = kw->layout.currentMode;
            DrawCachedTintedGlyph(dc, &kw->view.backGlyphTints[mode >= 0 && mode < kTintedGlyphModes ? mode : 0],
                                  kw->view.backGlyph, rect, static_cast<COLORREF>(skin.textColor));
            return;
        }
        case LabelText: break;
    }
    const COLORREF colour = LabelColour(kw, key, label);
    if (colour != static_cast<COLORREF>(skin.textColor)) SetTextColor(dc, colour);
    DrawTextW(dc, label, -1, &r, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | (centred ? DT_CENTER : 0));
    if (colour != static_cast<COLORREF>(skin.textColor)) SetTextColor(dc, static_cast<COLORREF>(skin.textColor));
}
