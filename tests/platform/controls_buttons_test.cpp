#include "tests/platform/controls_test_support.h"

using namespace controls_test;

TEST_F(ControlsTest, ATapOnACheckBoxTogglesItAndSendsClicked) {
    HWND dialog = Open();
    HWND box = Item(dialog, 503);
    Tap(box);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Commands(503, BN_CLICKED), 1);
    EXPECT_EQ(GetFocus(), box);  // the pen moved the focus to it
    Tap(box);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Commands(503, BN_CLICKED), 2);
    // A pen that slides off before it is lifted clicks nothing.
    Pen(platform::PenKind::Down, Centre(box));
    Pen(platform::PenKind::Move, {1, 300});
    Pen(platform::PenKind::Up, {1, 300});
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Commands(503, BN_CLICKED), 2);
}

TEST_F(ControlsTest, RadioButtonsOfOneGroupExcludeEachOther) {
    HWND dialog = Open();
    CheckRadioButton(dialog, 504, 506, 504);
    CheckDlgButton(dialog, 507, BST_CHECKED);  // another group
    Tap(Item(dialog, 505));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 504), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 505), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 507), BST_CHECKED);
    EXPECT_EQ(Commands(505, BN_CLICKED), 1);
    CheckRadioButton(dialog, 504, 506, 506);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 505), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 506), BST_CHECKED);
    EXPECT_EQ(GetNextDlgGroupItem(dialog, Item(dialog, 506), FALSE), Item(dialog, 504));
}

TEST_F(ControlsTest, ADisabledButtonIgnoresThePenAndAThreeStateValueNeedsAThreeStateBox) {
    HWND dialog = Open();
    HWND box = Item(dialog, 503);
    EnableWindow(box, FALSE);
    Tap(box);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Commands(503, BN_CLICKED), 0);
    SendMessageW(box, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
}

// What the user sees: a tick in a checked box, a dotted frame around the
// focused one, grey (never black) text on what cannot be used.
TEST_F(ControlsTest, TheLookShowsTheTickTheFocusAndTheGrey) {
    HWND dialog = Open();
    HWND box = Item(dialog, 503);
    HWND other = Item(dialog, 508);
    SetFocus(other);
    platform::RunMessagesUntilIdle();
    const platform::Surface plain = platform::CaptureWindow(box);
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    platform::RunMessagesUntilIdle();
    const platform::Surface ticked = platform::CaptureWindow(box);
    // The tick is ink inside the box at the left; the box frame is there either way.
    auto inkInBox = [](const platform::Surface& s) {
        int n = 0;
        const int side = std::min(s.height, 13);
        const int top = (s.height - side) / 2;
        for (int y = top + 2; y < top + side - 2; ++y)
            for (int x = 2; x < side - 2; ++x) n += (s.Row(y)[x] & 0xFFFFFF) == 0;
        return n;
    };
    EXPECT_EQ(inkInBox(plain), 0);
    EXPECT_GT(inkInBox(ticked), 6);

    SetFocus(box);
    platform::RunMessagesUntilIdle();
    const platform::Surface focused = platform::CaptureWindow(box);
    // Dots: on a row of the focus frame, ink and white alternate.
    int alternations = 0;
    for (int y = 0; y < focused.height; ++y) {
        int changes = 0;
        for (int x = 18; x + 1 < focused.width; ++x) changes += (focused.Row(y)[x] == 0) != (focused.Row(y)[x + 1] == 0);
        alternations = std::max(alternations, changes);
    }
    EXPECT_GT(alternations, 20);

    const platform::Surface disabled = platform::CaptureWindow(Item(dialog, 502));
    EXPECT_GT(CountColour(disabled, 0x808080), 0);
    EXPECT_EQ(CountColour(disabled, 0x000000), 0);
    const platform::Surface enabled = platform::CaptureWindow(Item(dialog, 501));
    EXPECT_GT(CountColour(enabled, 0x000000), 0);
}

TEST_F(ControlsTest, APictureStaticShowsTheBitmapItIsGivenAndTakesItsSize) {
    HWND dialog = Open();
    HWND picture = Item(dialog, 516);
    const WORD red[4 * 4] = {0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800,
                             0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800};
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 16, red);
    EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
    platform::RunMessagesUntilIdle();
    const platform::Surface shown = platform::CaptureWindow(picture);
    EXPECT_EQ(shown.Row(1)[1] & 0xFFFFFF, 0xFF0000u);
    // The whole picture and nothing else: the control is cut to it.
    EXPECT_EQ(shown.width, 4);
    EXPECT_EQ(shown.height, 4);
    EXPECT_EQ(shown.Row(3)[3] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
    // A centred picture keeps the control's own size.
    SetWindowLongW(picture, GWL_STYLE, GetWindowLongW(picture, GWL_STYLE) | SS_CENTERIMAGE);
    SetWindowPos(picture, nullptr, 0, 0, 30, 20, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    RECT r;
    GetWindowRect(picture, &r);
    EXPECT_EQ(r.right - r.left, 30);
    EXPECT_EQ(r.bottom - r.top, 20);
    SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, 0);
    DeleteObject(bitmap);
}
