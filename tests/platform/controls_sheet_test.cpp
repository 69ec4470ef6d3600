/*
 * Runs property sheets from start to end and checks the order in which their pages are told
 * things, then checks how a narrow tab control scrolls. The page procedures and the sheet callback
 * append to one static event list, which each sheet test clears first and compares at the end.
 * PropertySheetW returns only once the sheet is closed, so a modal idle handler plays the user,
 * one step per call, with its progress kept in a context the test owns. The tab control test uses
 * neither the list nor a handler.
 */
#include "tests/platform/controls_test_support.h"

using namespace controls_test;

namespace {

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// At WM_INITDIALOG lParam points to the page's own record; the number in it is stored in DWL_USER,
// so that later notifications, which lack the record, can still name their page.
INT_PTR PageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        const auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
        SetWindowLongW(page, DWL_USER, record->lParam);
        Events().push_back("init:" + std::to_string(record->lParam));
        return TRUE;
    }
    if (message != WM_NOTIFY) return FALSE;
    const std::string n = std::to_string(GetWindowLongW(page, DWL_USER));
    switch (reinterpret_cast<const NMHDR*>(lParam)->code) {
    case PSN_SETACTIVE: Events().push_back("setactive:" + n); break;
    case PSN_KILLACTIVE: Events().push_back("killactive:" + n); break;
    case PSN_APPLY: Events().push_back("apply:" + n); break;
    default: return FALSE;
    }
    // A dialog procedure answers a notification through DWL_MSGRESULT and returns TRUE to make it
    // count. Zero accepts activation, lets the page be left and reports a successful apply.
    SetWindowLongW(page, DWL_MSGRESULT, 0);
    return TRUE;
}

HWND sheetSeen = nullptr;
int SheetCallback(HWND sheet, UINT code, LPARAM lParam) {
    if (code == PSCB_INITIALIZED) {
        sheetSeen = sheet;
        Events().push_back("initialized");
        // The tab control already exists at this point, so TCS_BOTTOM is added to its present
        // style; writing the flag alone would drop the others, WS_VISIBLE and WS_CHILD among them.
        HWND tab = GetDlgItem(sheet, IDC_PROPSHEET_TAB);
        SetWindowLongW(tab, GWL_STYLE, GetWindowLongW(tab, GWL_STYLE) | TCS_BOTTOM);
    }
    if (code == PSCB_GETTITLE) {
        const std::u16string title = u"Sheet title";
        std::copy(title.begin(), title.end() + 1, reinterpret_cast<LPWSTR>(lParam));
        return 1;
    }
    return 0;
}

// The item's rectangle is in the tab control's client coordinates, while the pen works in screen
// coordinates, hence the conversion.
POINT TabCentre(HWND sheet, int index) {
    HWND tab = GetDlgItem(sheet, IDC_PROPSHEET_TAB);
    RECT r{};
    SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tab, &p);
    return p;
}

// The user's part: look at the sheet, tap the second tab, then "ok".
struct Script {
    // The step the next idle call will play.
    int step = 0;
    std::u16string title;
    int tabId = 0;
    RECT tabRect{};
    RECT sheetRect{};
};

// Each call plays one step and returns, so the sheet can handle the tab tap before "ok" is tapped.
// What the test wants to know of the sheet is copied into the script here, because the window is
// gone once PropertySheetW returns.
bool Play(HWND sheet, void* context) {
    auto* s = static_cast<Script*>(context);
    switch (s->step++) {
    case 0: {
        WCHAR title[64] = {};
        GetDlgItemTextW(sheet, IDC_PROPSHEET_TITLE, title, 64);
        s->title = title;
        // Fetched by message rather than by id, so that the id read from it checks that both ways
        // lead to the same control.
        HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        s->tabId = GetDlgCtrlID(tab);
        GetWindowRect(tab, &s->tabRect);
        GetWindowRect(sheet, &s->sheetRect);
        const POINT p = TabCentre(sheet, 1);
        platform::InjectPen(platform::PenKind::Down, p);
        platform::InjectPen(platform::PenKind::Up, p);
        return true;
    }
    case 1: {
        const POINT p = Centre(GetDlgItem(sheet, IDOK));
        platform::InjectPen(platform::PenKind::Down, p);
        platform::InjectPen(platform::PenKind::Up, p);
        return true;
    }
    default: return false;
    }
}

// PSP_PREMATURE has a page created along with the sheet; without it the page is created when first
// activated. The number travels in lParam, where PageProc picks it up.
PROPSHEETPAGEW PageOf(int templateId, int number, bool premature) {
    PROPSHEETPAGEW p{};
    p.dwSize = sizeof(p);
    p.dwFlags = premature ? PSP_PREMATURE : 0;
    p.pszTemplate = MAKEINTRESOURCEW(templateId);
    p.pfnDlgProc = PageProc;
    p.lParam = number;
    return p;
}

}  // namespace

TEST_F(ControlsTest, ASheetActivatesPagesOnTabTapsAndAppliesEveryInitialisedPageOnOk) {
    Events().clear();
    PROPSHEETPAGEW pages[] = {PageOf(530, 0, true), PageOf(532, 1, false), PageOf(534, 2, true), PageOf(530, 3, false)};
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USECALLBACK | PSH_MAXIMIZE;
    header.nPages = 4;
    header.ppsp = pages;
    header.pfnCallback = SheetCallback;
    Script script;
    platform::SetModalIdleHandler(Play, &script);
    EXPECT_EQ(PropertySheetW(&header), 1);
    // The handler holds a pointer to the local script, so it must be removed before the test ends.
    platform::SetModalIdleHandler(nullptr, nullptr);

    // Pages 0 and 2 are premature and initialise before any page is active. The tap on tab 1 makes
    // page 0 give way, and only then is page 1 created. "Ok" first asks the current page to let
    // go, then applies 0, 1 and 2; page 3 was never opened, so it has neither init nor apply.
    const std::vector<std::string> expected = {"initialized", "init:0",       "init:2",      "setactive:0",
                                               "killactive:0", "init:1",      "setactive:1", "killactive:1",
                                               "apply:0",      "apply:1",     "apply:2"};
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(script.title, u"Sheet title");
    EXPECT_EQ(script.tabId, IDC_PROPSHEET_TAB);
    // Maximised from the screen's top to the menu bar, which lies above the
    // task bar along the bottom; the tabs at its bottom.
    EXPECT_EQ(script.sheetRect.top, 0);
    EXPECT_EQ(script.sheetRect.bottom, GetSystemMetrics(SM_CYSCREEN) -
                                           platform::Device::Current().profile().taskBarHeight -
                                           GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(script.tabRect.bottom, script.sheetRect.bottom);
}

namespace {

// TRUE in DWL_MSGRESULT refuses to let the page be left. Other messages go on to PageProc, so init
// and setactive are recorded as usual, with "refused" in place of "killactive".
INT_PTR RefusingPage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_KILLACTIVE) {
        Events().push_back("refused");
        SetWindowLongW(page, DWL_MSGRESULT, TRUE);
        return TRUE;
    }
    return PageProc(page, message, wParam, lParam);
}

// Both requests are posted, not sent, so the sheet's own loop handles them after the handler has
// returned. By step 1 the Next press has been dealt with, and the current page shows whether it
// was refused.
bool PressThenCancel(HWND sheet, void* context) {
    int& step = *static_cast<int*>(context);
    switch (step++) {
    case 0: PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0); return true;
    case 1:
        Events().push_back("current:" + std::to_string(GetWindowLongW(
                                            reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), DWL_USER)));
        PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
        return true;
    default: return false;
    }
}

}  // namespace

TEST_F(ControlsTest, APageThatRefusesToBeLeftKeepsTheSheetOnItAndCancelAppliesNothing) {
    Events().clear();
    PROPSHEETPAGEW pages[] = {PageOf(530, 0, false), PageOf(532, 1, false)};
    pages[0].pfnDlgProc = RefusingPage;
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof(header);
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.nPages = 2;
    header.ppsp = pages;
    int step = 0;
    platform::SetModalIdleHandler(PressThenCancel, &step);
    EXPECT_EQ(PropertySheetW(&header), 0);
    platform::SetModalIdleHandler(nullptr, nullptr);
    // No "init:1": the refusal comes before the second page would be created. Cancel brings no
    // "apply" and makes PropertySheetW return 0.
    const std::vector<std::string> expected = {"init:0", "setactive:0", "refused", "current:0"};
    EXPECT_EQ(Events(), expected);
}

namespace {

// A tab control too narrow for its tabs scrolls them: the chosen tab is
// always wholly seen, and the arrows at the right end step one tab.
TEST(TabControl, TabsThatDoNotFitScrollWithArrowsAndTheChosenOneIsSeen) {
    testing_support::TempDevice device("240x320");
    HWND tab = CreateWindowExW(0, WC_TABCONTROL, u"", WS_POPUP | WS_VISIBLE, 0, 0, 120, 20, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(tab, nullptr);
    for (const char16_t* label : {u"General", u"Autorepeat", u"Language", u"Skin", u"123", u"Fx"}) {
        TCITEMW item{TCIF_TEXT, 0, 0, const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(label)), 0, 0, 0};
        // 99 lies past the end, so each tab is appended and the indices follow the order of the
        // labels.
        SendMessageW(tab, TCM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&item));
    }
    // Asked afresh each time, because scrolling moves the rectangles.
    auto rectOf = [&](int i) {
        RECT r{};
        SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        return r;
    };
    const int arrows = 2 * (rectOf(0).bottom - rectOf(0).top);  // two square buttons as high as the strip
    EXPECT_EQ(rectOf(0).left, 0);
    SendMessageW(tab, TCM_SETCURSEL, 5, 0);
    EXPECT_LE(rectOf(5).right, 120 - arrows);
    EXPECT_GE(rectOf(5).left, 0);
    // The left arrow steps back one tab at a time, down to the first.
    const int before = rectOf(0).left;
    // The window sits at the screen's origin, so client and screen coordinates agree. If the strip
    // is 20 high, arrows is 40 and x is 85, inside the left arrow's 80 to 100.
    platform::InjectPen(platform::PenKind::Down, {120 - arrows + 5, 10});
    platform::InjectPen(platform::PenKind::Up, {120 - arrows + 5, 10});
    platform::RunMessagesUntilIdle();
    EXPECT_GT(rectOf(0).left, before);
    // Six tabs need at most five steps back, so eight taps also show that the arrow stops at the
    // first tab.
    for (int i = 0; i < 8; ++i) {
        platform::InjectPen(platform::PenKind::Down, {120 - arrows + 5, 10});
        platform::InjectPen(platform::PenKind::Up, {120 - arrows + 5, 10});
        platform::RunMessagesUntilIdle();
    }
    EXPECT_EQ(rectOf(0).left, 0);
    DestroyWindow(tab);
}

}  // namespace
