// The label texts: Fx texts read, cut and numbered, and a caller's buffer
// never overrun.
#include <gtest/gtest.h>

#include "keyboard/state/keyboard_window.h"
#include "keyboard/render/key_label.h"
#include "keyboard/render/label_drawing.h"
#include "render_fixture.h"

using namespace render_testing;

namespace {

TEST(FxLabel, MissingTextIsNumberedAndStoredTextIsReadTo63Characters) {
    RenderDevice device;
    StoreFxText(1, std::u16string(100, u'x'));
    KeyboardWindow& kw = device.Painted(kModeFx);
    WCHAR label[kKeyLabelChars + 8];
    std::fill(std::begin(label), std::end(label), u'#');
    ASSERT_TRUE(GetKeyLabel(&kw, 2, label, kKeyLabelChars));
    EXPECT_EQ(std::u16string(label), std::u16string(63, u'x'));
    EXPECT_EQ(label[kKeyLabelChars], u'#');
    ASSERT_TRUE(GetKeyLabel(&kw, 3, label, kKeyLabelChars));
    EXPECT_EQ(std::u16string(label), u"-- Text 2 --");
    EXPECT_TRUE(GetKeyLabel(&kw, 1, label, kKeyLabelChars));
    EXPECT_EQ(std::u16string(label), u"abc");
    // A small buffer gets what fits, terminated, and nothing after it.
    WCHAR small[6];
    std::fill(std::begin(small), std::end(small), u'#');
    ASSERT_TRUE(GetKeyLabel(&kw, 3, small, 4));
    EXPECT_EQ(std::u16string(small), u"-- ");
    EXPECT_EQ(small[4], u'#');
}

TEST(FxLabel, ALongTextOnANarrowKeyEndsInAnEllipsisThatFits) {
    RenderDevice device;
    KeyboardWindow& kw = device.Painted(kModeFx);
    HDC dc = kw.view.backBuffer.dc;
    struct Case {
        std::u16string text;
        int available;
        bool cut;
    } cases[] = {
        {u"Kind regards", 40, true},   // a dozen characters on a 40-pixel key
        {u"Kind regards", 400, false},
        {u"Short", 5, false},          // six characters or fewer are never cut
    };
    for (const Case& c : cases) {
        WCHAR label[kKeyLabelChars];
        lstrcpynW(label, c.text.c_str(), kKeyLabelChars);
        FitFxLabel(dc, label, c.available);
        const std::u16string fitted(label);
        if (!c.cut) {
            EXPECT_EQ(fitted, c.text);
            continue;
        }
        ASSERT_GE(fitted.size(), 6u);
        EXPECT_EQ(fitted.back(), u'\u2026');
        EXPECT_EQ(c.text.compare(0, fitted.size() - 1, fitted, 0, fitted.size() - 1), 0) << "a prefix";
        SIZE size{};
        GetTextExtentPoint32W(dc, label, static_cast<int>(fitted.size()), &size);
        EXPECT_LE(size.cx, c.available + 8);  // the ellipsis takes the place of the last character
    }
}

TEST(KeyLabel, NamedKeysAndTheLanguageKeyFollowTheState) {
    RenderDevice device;
    KeyboardWindow& kw = device.Painted();
    lstrcpynW(kw.settings.secondaryLanguage, u"DE", kLanguageChars);
    auto label = [&kw](int key) {
        WCHAR text[kKeyLabelChars];
        return GetKeyLabel(&kw, key, text, kKeyLabelChars) ? std::u16string(text) : u"(none)";
    };
    EXPECT_EQ(label(15), u"Tab");
    EXPECT_EQ(label(28), u"Caps");
    EXPECT_EQ(label(1), u"123");
    EXPECT_EQ(label(14), u"(none)");  // Backspace draws a glyph
    EXPECT_EQ(label(40), u"(none)");  // Enter
    EXPECT_EQ(label(100), u"aZ");     // variant key without variants
    EXPECT_EQ(label(57), u" ");       // the space bar types a blank and shows it
    kw.pen.shiftOn = TRUE;
    EXPECT_EQ(label(100), u"US");     // shifted it is the language key
    kw.settings.activeLanguage = 2;
    EXPECT_EQ(label(100), u"DE");
}

}  // namespace
