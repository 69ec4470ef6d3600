// Painting into the back buffer: what a key press, a latched modifier, the
// label rules and a rotation change, pixel by pixel.
#include <gtest/gtest.h>

#include "keyboard/state/keyboard_window.h"
#include "keyboard/render/key_label.h"
#include "keyboard/render/label_drawing.h"
#include "keyboard/render/painting.h"
#include "render_fixture.h"

using namespace render_testing;

namespace {

RECT RectOf(const KeyboardWindow& kw, int key) { return kw.layout.keyMap.keys[key].rect; }

// Asks for the text under the current pen state, not for what was last painted, so it can be
// called after a flag changes without a refresh. "(none)" means GetKeyLabel returned false, which
// differs from a label that is a blank.
std::u16string LabelOf(const KeyboardWindow& kw, int key) {
    WCHAR label[kKeyLabelChars];
    return GetKeyLabel(&kw, key, label, kKeyLabelChars) ? std::u16string(label) : u"(none)";
}

// The box of the pixels in r that are not the colour.
RECT InkBox(const platform::Surface& s, const RECT& r, std::uint32_t colour) {
    // Starts inside out, left at r.right and right at r.left, so the first differing pixel sets
    // all four edges. If there is none, left stays greater than right, which callers test with
    // ASSERT_LT before they use the box.
    RECT box = {r.right, r.bottom, r.left, r.top};
    // Key rectangles can begin at -1 and reach past the panel, so both loops are clamped to the
    // surface before a row is read.
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, s.height); ++y)
        for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, s.width); ++x)
            if (s.Row(y)[x] != colour) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // Right and bottom are exclusive, as in every RECT: a single ink pixel at x = 7
                // gives left 7 and right 8.
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

TEST(KeyPress, PaintsThePressedPanelOnlyInsideTheKeyAndReleaseRestoresIt) {
    RenderDevice device;
    KeyboardWindow& kw = device.Painted();
    // Kept by value, because it is compared with the buffer after the press and again after the
    // release.
    const platform::Surface before = RenderDevice::Buffer(kw);
    const RECT key = RectOf(kw, 17);
    kw.pen.pressedKey = 17;
    RefreshKeyboard(&kw, &key);
    const platform::Surface pressed = RenderDevice::Buffer(kw);
    int inside = 0, outside = 0;
    // The conditional picks which counter is incremented, so each changed pixel counts once, as
    // inside or outside the key's rectangle.
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x)
            if (before.Row(y)[x] != pressed.Row(y)[x]) ++(Inside(key, x, y) ? inside : outside);
    EXPECT_GT(inside, 400);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(CountColour(pressed, key, kPressed), 400);

    kw.pen.pressedKey = 0;
    RefreshKeyboard(&kw, &key);
    // Compares the whole buffer, so the release must bring back every pixel and not just those of
    // the key.
    EXPECT_EQ(RenderDevice::Buffer(kw).pixels, before.pixels);
}

TEST(KeyPress, WithoutPressedPanelMovesTheLabelByOnePixel) {
    RenderDevice device("[General]\r\nHasPressedState=0\r\n");
    // This image has two panels instead of three, to match HasPressedState=0. It must be in place
    // before Painted brings up the mode.
    RenderDevice::WriteFile("Zantro/Skins/Test/Default.png", TwoPanelPng(MapPanel(kTextKeys, 80)));
    KeyboardWindow& kw = device.Painted();
    const RECT key = RectOf(kw, 16);
    const RECT label = InkBox(RenderDevice::Buffer(kw), key, kNormal);
    ASSERT_LT(label.left, label.right);
    kw.pen.pressedKey = 16;
    RefreshKeyboard(&kw, &key);
    // Still measured against kNormal: with no pressed panel the background stays as it was and
    // only the label moves. All four edges shift by one, so the label keeps its size.
    const RECT moved = InkBox(RenderDevice::Buffer(kw), key, kNormal);
    EXPECT_EQ(moved.left, label.left + 1);
    EXPECT_EQ(moved.top, label.top + 1);
    EXPECT_EQ(moved.right, label.right + 1);
    EXPECT_EQ(moved.bottom, label.bottom + 1);
}

TEST(HideLabels, OneKeepsCharactersAndDropsNamedKeys) {
    RenderDevice device("[General]\r\nHideLabels=1\r\n");
    KeyboardWindow& kw = device.Painted();
    const platform::Surface s = RenderDevice::Buffer(kw);
    EXPECT_GT(CountOther(s, RectOf(kw, 16), kNormal), 10);  // q
    EXPECT_GT(CountOther(s, RectOf(kw, 29), kNormal), 10);  // a
    // Exactly zero, so a single stray label pixel anywhere in the rectangle fails the test.
    EXPECT_EQ(CountOther(s, RectOf(kw, 41), kNormal), 0);   // Shift
    EXPECT_EQ(CountOther(s, RectOf(kw, 15), kNormal), 0);   // Tab
    EXPECT_EQ(CountOther(s, RectOf(kw, 1), kNormal), 0);    // 123
}

TEST(HideLabels, ModeFxLabelsEveryKeyButAPressedNonTextKeyLosesItsLabel) {
    RenderDevice device("[General]\r\nHideLabels=1\r\n");
    KeyboardWindow& kw = device.Painted(kModeFx);
    const RECT abc = RectOf(kw, 1);
    EXPECT_GT(CountOther(RenderDevice::Buffer(kw), abc, kNormal), 10);
    kw.pen.pressedKey = 1;
    RefreshKeyboard(&kw, &abc);
    // Measured against kPressed, since the pressed panel now lies under the key. Zero means the
    // panel shows with no label on it.
    EXPECT_EQ(CountOther(RenderDevice::Buffer(kw), abc, kPressed), 0);
    // A text key keeps its label pressed.
    const RECT text = RectOf(kw, 2);
    kw.pen.pressedKey = 2;
    RefreshKeyboard(&kw, &text);
    EXPECT_GT(CountOther(RenderDevice::Buffer(kw), text, kPressed), 10);
}

// The Fx pad's texts are left-aligned, inset from the key's edge by the
// border every label keeps inside its key, not flush against it; the "abc"
// key stays centred.
TEST(FxLabels, LeftAlignedTextsKeepTheLabelBorderFromTheKeysEdge) {
    RenderDevice device;
    KeyboardWindow& kw = device.Painted(kModeFx);
    const platform::Surface s = RenderDevice::Buffer(kw);
    // With an SM_CXBORDER of 1 this is 2, and the ink must then begin at least 2 + 1 + 2 = 5
    // pixels from the key's left edge.
    const int border = 2 * GetSystemMetrics(SM_CXBORDER);
    for (int key : {2, 3}) {
        const RECT r = RectOf(kw, key);
        const RECT ink = InkBox(s, r, kNormal);
        ASSERT_LT(ink.left, ink.right) << "key " << key;
        // The key's own border, the label's one pixel, then the same border again.
        EXPECT_GE(ink.left - r.left, border + 1 + border) << "key " << key;
        // The upper bound keeps a centred text from passing: on a key 80 pixels wide the ink must
        // begin before pixel 20.
        EXPECT_LT(ink.left - r.left, (r.right - r.left) / 4) << "key " << key << ": still left-aligned";
    }
    const RECT abc = RectOf(kw, 1), abcInk = InkBox(s, abc, kNormal);
    // Compares the gaps left and right of the ink. Gaps of 10 and 11 pass, which leaves room for
    // an odd pixel and for uneven glyph edges.
    EXPECT_LE(std::abs((abcInk.left - abc.left) - (abc.right - abcInk.right)), 2);
}

TEST(Latched, ShiftAndCapsTogetherDrawUnshiftedLabelsAndTheBackspaceGlyph) {
    RenderDevice device;
    KeyboardWindow& kw = device.Painted();
    const platform::Surface plain = RenderDevice::Buffer(kw);
    EXPECT_GT(CountOther(plain, RectOf(kw, 14), kNormal), 10);  // the glyph
    kw.pen.shiftOn = TRUE;
    kw.pen.capsOn = TRUE;
    RefreshKeyboard(&kw, nullptr);
    const platform::Surface both = RenderDevice::Buffer(kw);
    EXPECT_EQ(LabelOf(kw, 16), u"q");
    for (int key : {16, 29, 14}) {
        // Inside the key: its map rectangle reaches one pixel into the neighbours.
        RECT r = RectOf(kw, key);
        // Negative amounts shrink the rectangle by two pixels on each side, so the pressed look of
        // a latched neighbour such as Caps cannot add to the count.
        InflateRect(&r, -2, -2);
        EXPECT_EQ(CountOther(both, r, kNormal), CountOther(plain, r, kNormal)) << "key " << key;
    }
    EXPECT_GT(CountColour(both, RectOf(kw, 41), kPressed), 200);  // Shift drawn pressed
    EXPECT_GT(CountColour(both, RectOf(kw, 28), kPressed), 200);  // Caps drawn pressed
    // With Shift alone the letters turn to capitals and key 14 gets a text label, whereas with
    // both latched it showed its glyph.
    kw.pen.capsOn = FALSE;
    EXPECT_EQ(LabelOf(kw, 16), u"Q");
    EXPECT_EQ(LabelOf(kw, 14), u"Del");
}

TEST(Rotation, FirstRefreshDropsTheBufferAndTheNextPaintRebuildsIt) {
    RenderDevice device;
    KeyboardWindow& kw = device.Painted();
    ASSERT_NE(kw.view.backBuffer.dc, nullptr);
    // The window changes size while the back buffer still has the old one. The next refresh
    // notices the mismatch and only discards the buffer; drawing waits for a paint.
    MoveWindow(kw.window, 0, 0, 320, 60, FALSE);
    RefreshKeyboard(&kw, nullptr);
    EXPECT_EQ(kw.view.backBuffer.dc, nullptr);
    RenderDevice::Paint(kw);
    EXPECT_EQ(kw.view.backBuffer.width, 320);
    EXPECT_EQ(kw.view.backBuffer.height, 60);
}

TEST(ShapedKey, PressedChangesOnlyThePixelsOfItsOwnMapArea) {
    RenderDevice device;
    KeyboardWindow& kw = device.Painted();
    const KeyDefinition& enter = kw.layout.keyMap.keys[40];
    // Zero marks a plain rectangular key, and ReadMapPixel also gives zero beyond the panel, so a
    // zero here would make the colour comparison below meaningless.
    ASSERT_NE(enter.mapColour, 0u);  // key 27 lies inside its rectangle
    const platform::Surface before = RenderDevice::Buffer(kw);
    kw.pen.pressedKey = 40;
    RefreshKeyboard(&kw, &enter.rect);
    const platform::Surface after = RenderDevice::Buffer(kw);
    int own = 0, foreign = 0;
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x)
            if (before.Row(y)[x] != after.Row(y)[x]) ++(ReadMapPixel(&kw, x, y, TRUE) == enter.mapColour ? own : foreign);
    EXPECT_GT(own, 1500);
    EXPECT_EQ(foreign, 0);
    // The area is 40 x 60 = 2400 pixels, so the label may take up fewer than 400 of them.
    EXPECT_GT(CountColour(after, {200, 0, 240, 60}, kPressed), 2000);
    EXPECT_EQ(CountOther(after, RectOf(kw, 27), kNormal), CountOther(before, RectOf(kw, 27), kNormal));
}

// A shaped key that is latched and under the pen at once is drawn pressed
// once: its pressed look is laid by XOR, and a second drawing takes it off.
TEST(ShapedKey, LatchedAndUnderThePenLooksPressed) {
    struct Case {
        INT code;
        bool latched, underPen, pressedLook;
    } cases[] = {
        {0x10010, true, true, true},   {0x10010, true, false, true}, {0x10010, false, true, true},
        {0x10010, false, false, false}, {0x10014, true, true, true},  {0x10011, true, true, true},
        {0x20001, true, true, true},
    };
    for (const Case& c : cases) {
        // A new device for each case, so no latched flag or XORed pixels carry over from the one
        // before.
        RenderDevice device;
        KeyboardWindow& kw = device.Painted();
        KeyDefinition& key = kw.layout.keyMap.keys[40];
        ASSERT_NE(key.mapColour, 0u);
        // Only the code changes: key 40 keeps its shape and map colour but now acts as Shift,
        // Caps, Ctrl or an accent key.
        key.code = c.code;
        if (c.latched) {
            kw.pen.shiftOn = c.code == 0x10010;
            kw.pen.capsOn = c.code == 0x10014;
            kw.pen.ctrlOn = c.code == 0x10011;
            // Accent codes count up from 0x20000, so 0x20001 latches layer 1; the other codes
            // leave the layer at 0.
            kw.pen.accentLayer = c.code > 0x20000 ? c.code - 0x20000 : 0;
        }
        kw.pen.pressedKey = c.underPen ? 40 : 0;
        RefreshKeyboard(&kw, &key.rect);
        const platform::Surface s = RenderDevice::Buffer(kw);
        int pressed = 0, normal = 0;
        for (int y = key.rect.top; y < key.rect.bottom; ++y)
            for (int x = key.rect.left; x < key.rect.right; ++x)
                if (ReadMapPixel(&kw, x, y, TRUE) == key.mapColour) {
                    // Label pixels match neither colour, so the two counts need not add up to the
                    // key's area.
                    pressed += s.Row(y)[x] == kPressed;
                    normal += s.Row(y)[x] == kNormal;
                }
        const std::string what = "code " + std::to_string(c.code) + (c.latched ? " latched" : "") +
                                 (c.underPen ? " under the pen" : "");
        if (c.pressedLook) {
            EXPECT_GT(pressed, 1500) << what;
            // A second XOR would turn the background back to kNormal, so not one such pixel may
            // remain.
            EXPECT_EQ(normal, 0) << what;
        } else {
            EXPECT_EQ(pressed, 0) << what;
            EXPECT_GT(normal, 1500) << what;
        }
    }
}

TEST(VariantLayer, LettersWithoutAVariantAreDrawnInNoDiakrColor) {
    RenderDevice device("[General]\r\nTextColor=0x000000\r\nNoDiakrColor=0x0000FF\r\n");
    KeyboardWindow& kw = device.Painted(kModeDefault, u"DE");
    ASSERT_NE(kw.layout.variantTable, nullptr);
    // Layers count from 1, and 0 means no variant is chosen. The first layer of this map gives a
    // its grave accent and has nothing for q.
    kw.pen.variantIndex = 1;
    RefreshKeyboard(&kw, nullptr);
    const platform::Surface s = RenderDevice::Buffer(kw);
    EXPECT_EQ(LabelOf(kw, 29), u"\u00E0");  // a shows its variant
    EXPECT_EQ(LabelOf(kw, 16), u"q");       // q has none
    // Surface pixels are 0x00RRGGBB while Skin.ini colours are 0x00BBGGRR, so the NoDiakrColor
    // 0x0000FF above appears here as 0xFF0000.
    const std::uint32_t red = 0xFF0000, black = 0x000000;
    EXPECT_GT(CountColour(s, RectOf(kw, 29), black), 5);
    EXPECT_EQ(CountColour(s, RectOf(kw, 29), red), 0);
    EXPECT_GT(CountColour(s, RectOf(kw, 16), red), 5);
    EXPECT_EQ(CountColour(s, RectOf(kw, 16), black), 0);
}

}  // namespace
