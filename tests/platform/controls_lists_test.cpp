/*
 * Fills list boxes and combo boxes with lines, picks from them by pen, and checks selection, text
 * and notification counts. Taps aim at screen points worked out from window rectangles and the
 * control's own line height. Notification counts run on from the start of a test, so a repeated
 * check of the same number proves that nothing new was sent.
 */
#include "tests/platform/controls_test_support.h"

using namespace controls_test;

namespace {

void Add(HWND combo, std::initializer_list<const char16_t*> lines) {
    for (const char16_t* s : lines) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
}

// CB_GETLBTEXT is given no buffer size, so a line must stay under 64 characters, terminator
// included.
std::u16string Line(HWND combo, int i) {
    WCHAR text[64] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
}

// The list of a combo box is the top-level window over the given point.
HWND DroppedList(HWND combo) {
    RECT r;
    GetWindowRect(combo, &r);
    // Probes five pixels in from the left and five below the box. This finds the list only while
    // it is dropped and opens downwards; otherwise it gives whatever window lies there.
    return WindowFromPoint({r.left + 5, r.bottom + 5});
}

}  // namespace

TEST_F(ControlsTest, ADropDownListOpensOnATapAndAPickSendsSelChange) {
    HWND dialog = Open();
    HWND combo = Item(dialog, 510);
    Add(combo, {u"red", u"green", u"blue"});
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    Tap(combo);
    ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = DroppedList(combo);
    ASSERT_NE(list, combo);
    const int item = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    RECT r;
    GetWindowRect(list, &r);
    // Two pixels step over the edge, two line heights skip red and green, and half a line lands
    // inside blue. With 16-pixel lines that is 2 + 32 + 8 = 42 below the top.
    Tap(POINT{r.left + 10, r.top + 2 + item * 2 + item / 2});  // the third line
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Commands(510, CBN_SELCHANGE), 1);
    WCHAR text[16];
    GetWindowTextW(combo, text, 16);
    EXPECT_EQ(std::u16string(text), u"blue");
    // The same line again changes nothing; a tap beside the list closes it.
    Tap(combo);
    // Reuses the rectangle of the first opening, so the list has to drop in the same place again.
    Tap(POINT{r.left + 10, r.top + 2 + item * 2 + item / 2});
    Tap(combo);
    Tap(POINT{1, 1});
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Commands(510, CBN_SELCHANGE), 1);
    // Focus stayed in the box through all the taps, so it was reported once.
    EXPECT_EQ(Commands(510, CBN_SETFOCUS), 1);
}

TEST_F(ControlsTest, ASortedComboBoxOrdersItsLinesIgnoringCase) {
    HWND dialog = Open();
    HWND combo = Item(dialog, 511);
    Add(combo, {u"stylus", u"Finger", u"apple", u"Zebra", u"finger", u"\u00c4pfel"});
    // Finger and finger compare equal and keep the order they were added in. The accented capital
    // sorts after Zebra, not beside apple.
    const std::u16string expected[] = {u"apple", u"Finger", u"finger", u"stylus", u"Zebra", u"\u00c4pfel"};
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Line(combo, i), expected[i]) << i;
    // A start index of -1 searches from the first line. The exact search ignores case and finds
    // Zebra at 4; the prefix search stops at the first match, Finger at 1.
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"ZEBRA")), 4);
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"fin")), 1);
    // Valid indices are 0 to 5. Nothing was chosen before, so the refused index leaves the box
    // without a selection.
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 9, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 9, 0), CB_ERR);
}

TEST_F(ControlsTest, ATapInAListBoxSelectsTheLineAndTellsTheParent) {
    HWND dialog = Open();
    HWND list = Item(dialog, 514);
    for (const char16_t* s : {u"one", u"two", u"three", u"four", u"five"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    const int item = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    RECT r;
    GetClientRect(list, &r);
    POINT p{4, item + item / 2};
    ClientToScreen(list, &p);
    Tap(p);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Commands(514, LBN_SELCHANGE), 1);
    Tap(p);  // the same line: no change to report
    EXPECT_EQ(Commands(514, LBN_SELCHANGE), 1);
    // A line below the box is scrolled into view when chosen.
    SendMessageW(list, LB_SETCURSEL, 4, 0);
    EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
    SendMessageW(list, LB_DELETESTRING, 4, 0);
    // Deleting the chosen line clears the selection instead of moving it to a neighbour.
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

// The input panel rises for an editable combo box: the options program
// learns of it through CBN_SETFOCUS from the combo box itself.
TEST_F(ControlsTest, TappingTheTextOfAnEditableComboBoxFocusesItsEditBox) {
    HWND dialog = Open();
    HWND combo = Item(dialog, 515);
    Add(combo, {u"8", u"9", u"10"});
    RECT r;
    GetWindowRect(combo, &r);
    Tap(POINT{r.left + 6, (r.top + r.bottom) / 2});
    EXPECT_TRUE(IsChild(combo, GetFocus()));
    EXPECT_EQ(Commands(515, CBN_SETFOCUS), 1);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    // Goes to whichever window has the focus, so it relies on the tap having reached the edit box
    // inside the combo box.
    SendMessageW(GetFocus(), WM_CHAR, u'7', 0);
    EXPECT_EQ(Commands(515, CBN_EDITCHANGE), 1);
    WCHAR text[8] = {};
    GetWindowTextW(combo, text, 8);
    EXPECT_EQ(std::u16string(text), u"7");
    // Choosing a line copies it into the edit box, replacing the typed 7.
    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    GetWindowTextW(combo, text, 8);
    EXPECT_EQ(std::u16string(text), u"10");
    // The closed box is one line high, whatever height the template gave.
    EXPECT_LT(r.bottom - r.top, 30);
}
