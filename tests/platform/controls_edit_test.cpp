/*
 * Drives edit boxes with synthetic characters and pen taps, then compares their text, selection
 * and WM_COMMAND reports. Characters are sent straight to the control's window procedure, so
 * typing needs no focus. Results depend on order, since each step edits the text the previous one
 * left.
 */
#include "tests/platform/controls_test_support.h"

using namespace controls_test;

namespace {

void Type(HWND edit, std::u16string_view text) {
    for (char16_t c : text) SendMessageW(edit, WM_CHAR, c, 0);
}

std::u16string TextOf(HWND w) {
    WCHAR text[128] = {};
    GetWindowTextW(w, text, 128);
    return text;
}

}  // namespace

TEST_F(ControlsTest, TypingIntoAnEditBoxStopsAtItsLimit) {
    HWND dialog = Open();
    HWND edit = Item(dialog, 508);
    Tap(edit);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Commands(508, EN_SETFOCUS), 1);
    SendMessageW(edit, EM_LIMITTEXT, 5, 0);
    Type(edit, u"abcdefg");
    EXPECT_EQ(TextOf(edit), u"abcde");
    // The five letters that fit report a change each; f and g are refused and report EN_MAXTEXT
    // instead.
    EXPECT_EQ(Commands(508, EN_CHANGE), 5);
    EXPECT_EQ(Commands(508, EN_MAXTEXT), 2);
    // Two backspaces take e and d, so X fits as the fourth character.
    Type(edit, u"\b\bX");
    EXPECT_EQ(TextOf(edit), u"abcX");
    // A replacement is held to the limit too; a text set whole is not.
    SendMessageW(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"123"));
    // Four of five places are taken, so just the 1 of 123 gets in.
    EXPECT_EQ(TextOf(edit), u"abcX1");
    SetWindowTextW(edit, u"longer than five");
    EXPECT_EQ(TextOf(edit), u"longer than five");
}

TEST_F(ControlsTest, ReturnBreaksTheLineOnlyInAMultiLineBoxThatWantsIt) {
    HWND dialog = Open();
    HWND single = Item(dialog, 508), multi = Item(dialog, 509), readOnly = Item(dialog, 513);
    Type(single, u"a\rb");
    EXPECT_EQ(TextOf(single), u"ab");
    Type(multi, u"a\rb");
    EXPECT_EQ(TextOf(multi), u"a\r\nb");
    EXPECT_EQ(SendMessageW(multi, EM_GETLINECOUNT, 0, 0), 2);
    Type(multi, u"\b\b");  // b, then the whole line break
    EXPECT_EQ(TextOf(multi), u"a");
    Type(readOnly, u"xyz");
    EXPECT_EQ(TextOf(readOnly), u"");
}

TEST_F(ControlsTest, ATapPlacesTheCaretAndTheSelectionIsReplacedByWhatIsTyped) {
    HWND dialog = Open();
    HWND edit = Item(dialog, 508);
    SetWindowTextW(edit, u"iiiiiiii");
    RECT r;
    GetWindowRect(edit, &r);
    Tap(POINT{r.left + 2, (r.top + r.bottom) / 2});  // before the first letter
    DWORD from = 9, to = 9;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 0u);
    // An end of -1 reaches to the end of the text: x replaces letters 2 to 7 and leaves ii before
    // it.
    SendMessageW(edit, EM_SETSEL, 2, -1);
    Type(edit, u"x");
    EXPECT_EQ(TextOf(edit), u"iix");
    POINT caret{};
    GetCaretPos(&caret);
    EXPECT_GT(caret.x, 2);
}
