// The Fx page: texts shown with line breaks, stored with CR alone, other
// control characters as spaces; "Update" without the Fx key; help.
#include "options/pages/fx_page.h"
#include "tests/options/options_fixture.h"

namespace options_testing {
namespace {

// A line feed straight after a carriage return is dropped, while a lone one counts as any other
// control character and becomes a space. So "a\r\nb" shrinks to "a\rb", but "a\nb" keeps its
// length as "a b".
TEST(FxText, TheStoredFormKeepsLoneCarriageReturnsAndTurnsOtherControlsIntoSpaces) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // Two breaks in a row give two carriage returns, so an empty line between paragraphs survives.
    // In the sixth case the hex escape ends at the x, which is no hex digit, so the input is three
    // characters.
    for (const Case& c : {Case{u"a\r\nb", u"a\rb"}, Case{u"a\tb", u"a b"}, Case{u"a\nb", u"a b"},
                          Case{u"a\rb", u"a\rb"}, Case{u"\r\n\r\n", u"\r\r"}, Case{u"\x01x\x1f", u" x "},
                          Case{u"", u""}, Case{u"Kind regards", u"Kind regards"}}) {
        // The text is rewritten in place, so each case needs a writable buffer of its own rather
        // than the literal.
        WCHAR text[kFxTextChars] = {};
        StringCchCopyW(text, kFxTextChars, c.in);
        SanitizeFxText(text);
        EXPECT_EQ(std::u16string(text), c.out) << platform::ToUtf8(c.in);
    }
}

using FxPageTest = OptionsProgram;

// The page's index as ShowPage takes it; it has to follow the order of the sheet's pages.
constexpr int kFxTab = 5;

// Searches the current page alone, so a script must call ShowPage first; on another page the
// lookup would miss the control.
HWND Item(HWND sheet, int id) { return GetDlgItem(CurrentPage(sheet), id); }

// LB_GETTEXT takes no buffer size, so the array must hold the longest line. For an index outside
// the list it writes nothing, and the zeroed array gives an empty string.
std::u16string ListLine(HWND sheet, int index) {
    WCHAR line[kFxTextChars] = {};
    SendMessageW(Item(sheet, IDC_FX_LIST), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(line));
    return line;
}

// Text 1 is stored with CR LF on purpose, to see the pairs shown unchanged but written back as
// single CRs.
TEST_F(FxPageTest, LineBreaksShowAsCrLfAndAreStoredAsCrAndATabAsASpace) {
    SetFx(1, u"Dear Sir,\r\n\r\nKind regards");
    SetFx(2, u"x");
    std::u16string shown, second;
    {
        Script script({[](HWND s) { ShowPage(s, kFxTab); },
                       [&](HWND s) {
                           shown = TextOf(Item(s, IDC_FX_EDIT));
                           // Updated exactly as shown, with nothing typed, so the change from CR
                           // LF to CR owes nothing to an edit.
                           Tap(Item(s, IDC_FX_UPDATE));
                           // The second line, picked with the pen, then typed over.
                           RECT r;
                           GetWindowRect(Item(s, IDC_FX_LIST), &r);
                           const int lineHeight =
                               static_cast<int>(SendMessageW(Item(s, IDC_FX_LIST), LB_GETITEMHEIGHT, 0, 0));
                           // Aims at the middle of the second row: with rows 12 high the point
                           // lies 2 + 12 + 6 = 20 below the list's top. This holds only while the
                           // list is scrolled to its first line.
                           Tap(POINT{(r.left + r.right) / 2, r.top + 2 + lineHeight + lineHeight / 2});
                           // A pen tap makes the list notify the page by itself, so the box
                           // already holds the second text here, with no message sent by hand.
                           second = TextOf(Item(s, IDC_FX_EDIT));
                           SetWindowTextW(Item(s, IDC_FX_EDIT), u"one\ttwo");
                           Tap(Item(s, IDC_FX_UPDATE));
                       },
                       PressOk()});
        Run(u"");
    }
    EXPECT_EQ(shown, u"Dear Sir,\r\n\r\nKind regards");
    EXPECT_EQ(second, u"x");
    EXPECT_EQ(ReadValue(u"Software\\Zantro\\Keyboard\\Fx", u"1"), u"Dear Sir,\r\rKind regards");
    EXPECT_EQ(ReadValue(u"Software\\Zantro\\Keyboard\\Fx", u"2"), u"one two");
    // Texts that were not updated stay as they were, and none is added.
    EXPECT_EQ(ReadValue(u"Software\\Zantro\\Keyboard\\Fx", u"3"), u"(none)");
}

// No SetFx call comes first, so the Fx key does not exist when the sheet opens.
TEST_F(FxPageTest, WithoutTheFxKeyUpdateChangesOnlyTheList) {
    std::vector<std::u16string> lines;
    {
        Script script({[](HWND s) { ShowPage(s, kFxTab); },
                       [&](HWND s) {
                           lines.push_back(ListLine(s, 0));
                           // The list counts from zero and the placeholders from one, so index 10
                           // reads "-- Text 11 --".
                           lines.push_back(ListLine(s, 10));
                           SetWindowTextW(Item(s, IDC_FX_EDIT), u"Hello");
                           Tap(Item(s, IDC_FX_UPDATE));
                           lines.push_back(ListLine(s, 0));
                           // The selected index joins the texts as one digit, so a single
                           // comparison covers it: 0 gives "0", and no selection (-1) would give
                           // "/". Update must leave the line selected.
                           lines.push_back(std::u16string(1, static_cast<char16_t>(u'0' + SendMessageW(
                                                                 Item(s, IDC_FX_LIST), LB_GETCURSEL, 0, 0))));
                       },
                       PressOk()});
        Run(u"");
    }
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"-- Text 1 --", u"-- Text 11 --", u"Hello", u"0"}));
    // Checked after the sheet was closed with OK, so neither Update nor OK may create the key.
    EXPECT_FALSE(KeyExists(u"Software\\Zantro\\Keyboard\\Fx"));
}

// A text never stored shows an empty box, so what the user types is the
// whole text; the list keeps its placeholder to name the line.
TEST_F(FxPageTest, ATextNeverStoredShowsAnEmptyBoxAndTheListItsPlaceholder) {
    // Storing text 2 creates the Fx key that Update needs before it writes anything, while text 1
    // stays absent.
    SetFx(2, u"stored");
    std::vector<std::u16string> seen;
    {
        Script script({[](HWND s) { ShowPage(s, kFxTab); },
                       [&](HWND s) {
                           seen.push_back(TextOf(Item(s, IDC_FX_EDIT)));
                           seen.push_back(ListLine(s, 0));
                           // Typed into the empty box, as with the keyboard.
                           SendMessageW(Item(s, IDC_FX_EDIT), WM_CHAR, u'H', 1);
                           SendMessageW(Item(s, IDC_FX_EDIT), WM_CHAR, u'i', 1);
                           Tap(Item(s, IDC_FX_UPDATE));
                           // LB_SETCURSEL moves the selection without notifying the parent. The
                           // LBN_SELCHANGE sent next stands in for a user's pick and makes the
                           // page refill the box.
                           SendMessageW(Item(s, IDC_FX_LIST), LB_SETCURSEL, 1, 0);
                           SendMessageW(CurrentPage(s), WM_COMMAND, MAKEWPARAM(IDC_FX_LIST, LBN_SELCHANGE),
                                        reinterpret_cast<LPARAM>(Item(s, IDC_FX_LIST)));
                           seen.push_back(TextOf(Item(s, IDC_FX_EDIT)));
                           // Text 3 was never stored, so the box must be emptied again after
                           // showing "stored".
                           SendMessageW(Item(s, IDC_FX_LIST), LB_SETCURSEL, 2, 0);
                           SendMessageW(CurrentPage(s), WM_COMMAND, MAKEWPARAM(IDC_FX_LIST, LBN_SELCHANGE),
                                        reinterpret_cast<LPARAM>(Item(s, IDC_FX_LIST)));
                           seen.push_back(TextOf(Item(s, IDC_FX_EDIT)));
                           seen.push_back(ListLine(s, 2));
                           // Back on the first line, the box must show the updated text and no
                           // longer count it as never stored.
                           SendMessageW(Item(s, IDC_FX_LIST), LB_SETCURSEL, 0, 0);
                           SendMessageW(CurrentPage(s), WM_COMMAND, MAKEWPARAM(IDC_FX_LIST, LBN_SELCHANGE),
                                        reinterpret_cast<LPARAM>(Item(s, IDC_FX_LIST)));
                           seen.push_back(TextOf(Item(s, IDC_FX_EDIT)));
                       },
                       PressOk()});
        Run(u"");
    }
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"", u"-- Text 1 --", u"stored", u"", u"-- Text 3 --", u"Hi"}));
    EXPECT_EQ(ReadValue(u"Software\\Zantro\\Keyboard\\Fx", u"1"), u"Hi");
}

TEST_F(FxPageTest, HelpOpensTheFxTopicInTheHelpViewer) {
    InstallHelpViewer();
    {
        Script script({[](HWND s) { ShowPage(s, kFxTab); },
                       [](HWND s) { SendMessageW(CurrentPage(s), WM_HELP, 0, 0); }, PressOk()});
        Run(u"");
    }
    const auto started = Journal("process");
    // Stops the test here if nothing was started, since the next lines read started[0].
    ASSERT_EQ(started.size(), 1u);
    // The journal escapes backslashes, so the single ones of the path appear doubled there and are
    // doubled once more in this literal.
    EXPECT_TRUE(Has(started[0], "\"path\":\"\\\\Windows\\\\PegHelp.exe\"")) << started[0];
    EXPECT_TRUE(Has(started[0], "\"cmdline\":\"file:ZKeyboard.htm#OptFx\"")) << started[0];
}

}  // namespace
}  // namespace options_testing
