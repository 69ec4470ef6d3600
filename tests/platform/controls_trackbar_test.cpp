/*
 * Sets a trackbar's range and position by message and drags its thumb by pen, checking that the
 * position never leaves the range and that the parent hears of each stage through WM_HSCROLL.
 */
#include "tests/platform/controls_test_support.h"

using namespace controls_test;

TEST_F(ControlsTest, ATrackbarHoldsItsPositionWithinTheRange) {
    HWND track = Item(Open(), 512);
    // MAKELONG packs the minimum in the low word and the maximum in the high word.
    SendMessageW(track, TBM_SETRANGE, TRUE, MAKELONG(0, 6));
    struct Case {
        int set, got;
    } cases[] = {{3, 3}, {-5, 0}, {7, 6}, {6, 6}};
    for (const Case& c : cases) {
        SendMessageW(track, TBM_SETPOS, TRUE, c.set);
        EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), c.got) << c.set;
    }
    // A narrower range pulls the position in.
    SendMessageW(track, TBM_SETRANGE, TRUE, MAKELONG(0, 3));
    EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), 3);
}

TEST_F(ControlsTest, TheThumbFollowsADragAndStopsAtTheEnds) {
    HWND dialog = Open();
    HWND track = Item(dialog, 512);
    SendMessageW(track, TBM_SETRANGE, TRUE, MAKELONG(0, 10));
    SendMessageW(track, TBM_SETPOS, TRUE, 0);
    RECT r;
    GetWindowRect(track, &r);
    const int y = (r.top + r.bottom) / 2;
    // The drag has to start on the thumb; a press beside it pages instead, as the last step shows.
    Pen(platform::PenKind::Down, {r.left + 6, y});  // on the thumb at the left end
    Pen(platform::PenKind::Move, {(r.left + r.right) / 2, y});
    // Halfway along a range of 0 to 10 is 5.
    EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), 5);
    Pen(platform::PenKind::Move, {r.right + 40, y});  // far beyond the end
    EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), 10);
    Pen(platform::PenKind::Up, {r.right + 40, y});
    int tracks = 0, ended = 0, lastPosition = -1;
    for (const Report& rep : Reports()) {
        if (rep.message != WM_HSCROLL) continue;
        tracks += rep.code == TB_THUMBTRACK;
        ended += rep.code == TB_ENDTRACK;
        if (rep.code == TB_THUMBPOSITION) lastPosition = rep.pos;
    }
    // One report for each of the two moves, though the second ended beyond the control.
    EXPECT_EQ(tracks, 2);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(lastPosition, 10);
    // A tap beside the thumb moves it a page towards the pen.
    SendMessageW(track, TBM_SETPAGESIZE, 0, 2);
    Tap(POINT{r.left + 6, y});
    // The thumb stands at 10, so a tap at the left end takes one page of 2 off it.
    EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), 8);
}
