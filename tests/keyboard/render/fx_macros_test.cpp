// The date and time macros of Fx texts, expanded in place on the device's
// clock, and the Fx pad's labels that show them.
#include <gtest/gtest.h>

#include <string>

#include "keyboard/keys/fx_macros.h"
#include "keyboard/render/key_label.h"
#include "keyboard/state/keyboard_window.h"
#include "render_fixture.h"

using namespace render_testing;

namespace {

// The device's clock at 21 December 2026, 09:30.
void SetWinterMorning() {
    auto profile = platform::Device::Current().profile();
    profile.date = "2026-12-21";
    profile.time = "09:30:00";
    platform::Device::Current().SetProfile(profile);
}

// The text in a buffer of capacity characters (it must fit), expanded.
std::u16string Expanded(const std::u16string& text, int capacity = 200) {
    if (static_cast<int>(text.size()) >= capacity) return u"(does not fit)";
    std::u16string buffer(static_cast<size_t>(capacity), u'#');
    text.copy(buffer.data(), text.size());
    buffer[text.size()] = 0;
    ExpandDateMacro(buffer.data(), capacity);
    ExpandTimeMacro(buffer.data(), capacity);
    return buffer.c_str();
}

TEST(FxMacros, ExpandTheFirstOfEachKindDateFirst) {
    testing_support::TempDevice device;
    SetWinterMorning();
    const struct {
        const char16_t* text;
        const char16_t* expanded;
    } cases[] = {
        {u"Date: $DATE[dd.MM.yyyy]", u"Date: 21.12.2026"},
        {u"$TIME[HH:mm] on $DATE[yyyy]", u"09:30 on 2026"},  // the order in the text does not matter
        {u"$DATE[d] and $DATE[M]", u"21 and $DATE[M]"},       // only the first
        {u"$DATE[dd.MM.yyyy", u"$DATE[dd.MM.yyyy"},           // no bracket: as written
        {u"$DATE[dd] $TIME[hh", u"21 $TIME[hh"},
        {u"[$DATE[dddd]]", u"[Monday]"},                      // the first ] closes it
        {u"$DATE[]x", u"x"},
        {u"$DATE[MMMM, 'the' d] $TIME[h tt]", u"December, the 21 9 AM"},
        {u"$date[d]", u"$date[d]"},                           // the macro's name is exact
        {u"no macro", u"no macro"},
    };
    for (const auto& c : cases) EXPECT_EQ(Expanded(c.text), c.expanded) << platform::ToUtf8(c.text);
}

TEST(FxMacros, AResultBeyondSixtyTwoCharactersIsNothingAndASmallBufferKeepsWhatFits) {
    testing_support::TempDevice device;
    SetWinterMorning();
    // Nine weekdays and their spaces are 62 characters; one more is too many.
    const std::u16string nine = u"dddd dddd dddd dddd dddd dddd dddd dddd dddd";
    EXPECT_EQ(Expanded(u"<$DATE[" + nine + u"'x']>"), u"<>");
    std::u16string weekdays = u"Monday";
    for (int i = 1; i < 9; ++i) weekdays += u" Monday";
    EXPECT_EQ(Expanded(u"<$DATE[" + nine + u"]>"), u"<" + weekdays + u">");
    // The text grows past its buffer: the end is cut, the text terminated.
    EXPECT_EQ(Expanded(u"<$DATE[MMMM MMMM MMMM]>", 24), u"<December December Dece");
    EXPECT_EQ(Expanded(u"ab $DATE[MMMM MMMM MMMM]", 25), u"ab December December Dec");
    EXPECT_EQ(Expanded(u"$DATE[MMMM] end", 16), u"December end");
}

TEST(FxLabel, ShowsTheTextWithItsMacrosExpanded) {
    RenderDevice device;
    SetWinterMorning();
    StoreFxText(1, u"Date: $DATE[dd.MM.yyyy]");
    // Expansion makes this longer than the label buffer: the label keeps
    // its first 63 characters.
    StoreFxText(2, std::u16string(30, u'x') + u"$DATE[dddd dddd dddd dddd dddd]");
    KeyboardWindow& kw = device.Painted(kModeFx);
    WCHAR label[kKeyLabelChars];
    ASSERT_TRUE(GetKeyLabel(&kw, 2, label, kKeyLabelChars));
    EXPECT_EQ(std::u16string(label), u"Date: 21.12.2026");
    ASSERT_TRUE(GetKeyLabel(&kw, 3, label, kKeyLabelChars));
    EXPECT_EQ(std::u16string(label), std::u16string(30, u'x') + u"Monday Monday Monday Monday Monda");
}

}  // namespace
