// Message boxes, the input panel as the shell reports it, the wait cursor,
// the shell's folders and the restart.
#include <sip.h>

#include "tests/platform/controls_test_support.h"

using namespace controls_test;

namespace {

// Returns the journal lines of one kind in their original order. The match is on the exact text of
// the "kind" entry, quotes included, so a kind that merely begins with the same letters is not
// taken along.
std::vector<std::string> JournalOf(const char* kind) {
    std::vector<std::string> out;
    const std::string wanted = std::string("\"kind\":\"") + kind + "\"";
    for (const std::string& line : platform::JournalLines())
        if (line.find(wanted) != std::string::npos) out.push_back(line);
    return out;
}

// Answers a message box from within its own loop by tapping where its left button is. The point is
// worked out from the window's rectangle, so it follows the box wherever it is placed: a box from
// 20 to 220 is tapped at x = 120 - 20 = 100, and 12 pixels above its bottom edge. A change to the
// button layout can move the button away from this point.
bool TapYes(HWND box, void*) {
    RECT r;
    GetWindowRect(box, &r);
    // Yes is the left one of the two buttons along the bottom.
    const POINT p{r.left + (r.right - r.left) / 2 - 20, r.bottom - 12};
    // A tap is a pen going down and coming up at the same spot, so both events are needed in this
    // order.
    platform::InjectPen(platform::PenKind::Down, p);
    platform::InjectPen(platform::PenKind::Up, p);
    return true;
}

}  // namespace

// Answers are used up in the order they were queued, one per box, and have to be in place before
// MessageBoxW is called because it returns only with an answer.
TEST_F(ControlsTest, AMessageBoxTakesTheDevicesQueuedAnswerAndIsJournaled) {
    ASSERT_TRUE(platform::QueueMessageBoxAnswer(IDNO));
    ASSERT_TRUE(platform::QueueMessageBoxAnswer(IDYES));
    EXPECT_EQ(MessageBoxW(nullptr, u"Soft-reset now?", u"Zantro Keyboard Pro", MB_YESNO | MB_ICONWARNING), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, u"Again?", u"Zantro Keyboard Pro", MB_YESNO), IDYES);
    const auto lines = JournalOf("message-box");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"caption\":\"Zantro Keyboard Pro\""), std::string::npos);
    EXPECT_NE(lines[0].find("\"text\":\"Soft-reset now?\""), std::string::npos);
    // The journal records the answer as its number: IDNO is 7 and IDYES is 6.
    EXPECT_NE(lines[0].find("\"answer\":7"), std::string::npos);
    EXPECT_NE(lines[1].find("\"answer\":6"), std::string::npos);
}

// No answer is queued, so the box has to wait, and the tap comes from the idle handler while
// MessageBoxW is still running.
TEST_F(ControlsTest, AMessageBoxIsAnsweredByATapOnItsButton) {
    platform::SetModalIdleHandler(TapYes, nullptr);
    EXPECT_EQ(MessageBoxW(nullptr, u"Tap me", u"Caption", MB_YESNO), IDYES);
    // The handler is removed again so that it does not tap boxes opened later.
    platform::SetModalIdleHandler(nullptr, nullptr);
    const auto lines = JournalOf("message-box");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"by\":\"tap\""), std::string::npos);
}

// With neither a queued answer nor an idle handler the call must still return. The result depends
// on the buttons: Cancel where there is one, No for a plain Yes/No box, and OK where that is the
// only button.
TEST_F(ControlsTest, AMessageBoxNobodyCanAnswerGoesAsIfClosed) {
    struct Case {
        UINT style;
        int answer;
    } cases[] = {{MB_OK, IDOK}, {MB_YESNO, IDNO}, {MB_YESNOCANCEL, IDCANCEL}};
    for (const Case& c : cases) EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", c.style), c.answer) << c.style;
}

// Raises the panel through one shell call and lowers it through another, reading the state back
// after each. The visible desktop ends at the bottom of the screen while the panel is down and at
// the panel's top edge while it is up.
TEST_F(ControlsTest, ThePanelStandInRisesAndFallsAsTheShellIsAsked) {
    SIPINFO info{};
    // The structure's size has to be filled in before the call, as the refusal of a size of 4 at
    // the end shows.
    info.cbSize = sizeof(info);
    ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
    EXPECT_FALSE(info.fdwFlags & SIPF_ON);
    EXPECT_EQ(info.rcVisibleDesktop.bottom, GetSystemMetrics(SM_CYSCREEN));
    // The structure just read is changed and handed back, so the other fields keep the values the
    // shell reported.
    info.fdwFlags |= SIPF_ON;
    ASSERT_TRUE(SHSipInfo(SPI_SETSIPINFO, 0, &info, 0));
    ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
    EXPECT_TRUE(info.fdwFlags & SIPF_ON);
    EXPECT_EQ(info.rcVisibleDesktop.bottom, info.rcSipRect.top);
    EXPECT_LT(info.rcVisibleDesktop.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(SHSipPreference(nullptr, SIP_FORCEDOWN));
    ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
    EXPECT_EQ(info.rcVisibleDesktop.bottom, GetSystemMetrics(SM_CYSCREEN));
    // One line for rising and one for falling; the queries in between add none.
    EXPECT_EQ(JournalOf("sip-panel").size(), 2u);
    SIPINFO small{};
    small.cbSize = 4;
    EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, &small, 0));
}

// SetCursor returns the cursor it replaces, which is used to go back. The second journal line
// shows that this was the arrow.
TEST_F(ControlsTest, TheWaitCursorIsJournaledWhenItComesAndGoes) {
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    HCURSOR old = SetCursor(wait);
    SetCursor(wait);  // no change, no line
    SetCursor(old);
    const auto lines = JournalOf("cursor");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"shape\":\"wait\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"shape\":\"arrow\""), std::string::npos);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
}

namespace {
// The restart handler is a plain function without arguments, so its count is kept outside the
// test.
int restarts = 0;
void CountRestart() { ++restarts; }
}  // namespace

// The start-up folder must exist as well as have a path, and an unknown folder number is refused.
TEST_F(ControlsTest, TheStartUpFolderAndTheRestartFoundInTheShellLibrary) {
    WCHAR path[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_STARTUP, TRUE));
    EXPECT_EQ(std::u16string(path), u"\\Windows\\StartUp");
    EXPECT_NE(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, 0x7E, FALSE));

    HMODULE shell = GetModuleHandleW(u"aygshell");
    ASSERT_NE(shell, nullptr);
    using ExitWindows = BOOL (*)(UINT, DWORD);
    // The function is looked up by name in the shell library at run time, so the cast has to match
    // its real signature.
    auto exitWindows = reinterpret_cast<ExitWindows>(GetProcAddressW(shell, u"ExitWindowsEx"));
    ASSERT_NE(exitWindows, nullptr);
    // The handler is set before the call and removed after it, so the count of 1 belongs to this
    // restart alone.
    platform::SetRestartHandler(CountRestart);
    EXPECT_TRUE(exitWindows(EWX_REBOOT, 0));
    platform::SetRestartHandler(nullptr);
    EXPECT_EQ(restarts, 1);
    const auto lines = JournalOf("reset");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"how\":\"soft\""), std::string::npos);
}
