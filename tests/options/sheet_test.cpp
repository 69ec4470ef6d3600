// The options sheet and the start-up wizard on the framework: titles, the
// pages' initialisation and apply, the input panel, the wizard's menu bars
// and its Cancel, the updater for more skins.
#include <sip.h>

#include "options/framework/resource_module.h"
#include "options/framework/shell_services.h"
#include "options/framework/updater.h"
#include "options/pages/options_sheet.h"
#include "options/pages/startup_wizard.h"
#include "tests/options/options_fixture.h"

namespace options_testing {
namespace {

using SheetTest = OptionsProgram;

// Builds both sheets without running them: the page lists are there once the constructors return,
// and the caption, version and link text are asked of SheetCallback directly, with no window.
TEST_F(SheetTest, TheSheetsAreTitledByTheirCaptionStrings) {
    KeyboardSettings settings;
    settings.SetDefaults();
    struct Case {
        SheetObject* sheet;
        const char16_t* title;
    };
    OptionsSheet options(nullptr, &settings);
    StartupWizard wizard(nullptr, &settings);
    for (const Case& c : {Case{&options, u"Zantro Keyboard Options"},
                          Case{&wizard, u"Zantro Keyboard Pro - Startup settings"}}) {
        // The callback is given no sheet, so this global tells it whose caption to write. It must
        // be set before each round, since nothing else in the calls differs between the two cases.
        runningSheet = c.sheet;
        WCHAR title[64] = {};
        EXPECT_EQ(SheetCallback(nullptr, PSCB_GETTITLE, reinterpret_cast<LPARAM>(title)), 1);
        EXPECT_EQ(std::u16string(title), c.title);
        EXPECT_EQ(SheetCallback(nullptr, PSCB_GETVERSION, 0), 0x20C);
        EXPECT_EQ(SheetCallback(nullptr, PSCB_GETLINKTEXT, 0), 0);
    }
    // Both sheets are locals of this test, so a pointer left here would outlive them.
    runningSheet = nullptr;
    EXPECT_EQ(options.PageCount(), 6);
    EXPECT_EQ(wizard.PageCount(), 3);
    // Other tests show pages by index and rely on this order: index 3 is template 110, the Skin
    // page, and index 5 is 108, the Fx page.
    const WORD optionsOrder[] = {107, 121, 109, 110, 111, 108};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(options.PageAt(i)->templateId, optionsOrder[i]);
    const WORD wizardOrder[] = {123, 124, 125};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(wizard.PageAt(i)->templateId, wizardOrder[i]);
}

// A page that counts its initialisations and applies.
struct CountingPage : OptionsPage {
    // The page keeps pointers to the test's counters, so the counts can be read after the run
    // without touching the page object, which has been handed to the sheet.
    CountingPage(WORD id, int* initialised, int* applied)
        : OptionsPage(nullptr, id, IDS_OPTIONS_TITLE, nullptr), inits(initialised), applies(applied) {}
    BOOL OnInitDialog() override {
        ++*inits;
        return OptionsPage::OnInitDialog();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // OK reaches a page as a WM_COMMAND whose low word is IDOK. It is counted before the base
        // class handles it, so the count holds whatever the base returns.
        if (LOWORD(wParam) == IDOK) ++*applies;
        return OptionsPage::OnCommand(wParam, lParam);
    }
    int* inits;
    int* applies;
};

// Page 121 is second and no step shows it, yet it must count one initialisation and one apply.
// That is how settings on a page the user never opened still take part in OK.
TEST_F(SheetTest, APageNeverShownIsInitialisedOnceAndAppliesOnOk) {
    int inits[2] = {}, applies[2] = {};
    SheetObject sheet(nullptr, IDS_OPTIONS_TITLE);
    sheet.AddPage(new CountingPage(108, &inits[0], &applies[0]));
    sheet.AddPage(new CountingPage(121, &inits[1], &applies[1]));
    std::u16string heading;
    BOOL ended = FALSE;
    {
        // The heading and the menu bar are looked at inside a step, while the sheet's window
        // exists. The enclosing block ends the script's life, which removes the idle handler
        // before the results are checked.
        Script script({[&](HWND s) {
                           heading = TextOf(GetDlgItem(s, IDC_SHEET_TITLE));
                           EXPECT_NE(SHFindMenuBar(s), nullptr);  // the empty bar
                       },
                       PressOk()});
        ended = sheet.Run(0, FALSE);
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(heading, u"Zantro Keyboard Options");
    EXPECT_EQ(inits[0], 1);
    EXPECT_EQ(inits[1], 1);
    EXPECT_EQ(applies[1], 1);
    EXPECT_EQ(sheet.result, 1);
    EXPECT_TRUE(sheet.endFlags & END_FLAG_PAGE_ENDED);
    // The run ends on the first page, although the second was initialised and applied too.
    EXPECT_EQ(sheet.currentPageTemplate, 108);
}

// A tap on the box of a combo box (its window reaches down over its list).
void TapBox(HWND combo) {
    // Tap(HWND) would aim at the centre of the whole window. With a box 20 pixels high in a window
    // of 100, that is 50 pixels down, below the box; 4 pixels in from the corner stays on it.
    RECT r;
    GetWindowRect(combo, &r);
    Tap(POINT{r.left + 4, r.top + 4});
}

TEST_F(SheetTest, AnEditableFieldRaisesTheInputPanelAndACheckBoxOrAnotherPageLowersIt) {
    // One entry for each action, in order: field 993 raises the panel, check box 994 lowers it,
    // 993 raises it again so that the page change has something to lower, and field 1003 raises it
    // last. OK therefore arrives with the panel up, which the final check needs.
    std::vector<bool> up;
    {
        Script script({[](HWND s) { ShowPage(s, 3); },  // Skin: the editable font size, check boxes
                       [&](HWND s) {
                           TapBox(GetDlgItem(CurrentPage(s), 993));
                           up.push_back(IsSipUp());
                           Tap(GetDlgItem(CurrentPage(s), 994));
                           up.push_back(IsSipUp());
                           TapBox(GetDlgItem(CurrentPage(s), 993));
                           up.push_back(IsSipUp());
                           ShowPage(s, 5);  // Fx
                           up.push_back(IsSipUp());
                           Tap(GetDlgItem(CurrentPage(s), 1003));
                           up.push_back(IsSipUp());
                       },
                       PressOk()});
        Run(u"");
    }
    EXPECT_EQ(up, (std::vector<bool>{true, false, true, false, true}));
    // Closing the sheet with the panel up leaves it down.
    EXPECT_FALSE(IsSipUp());
}

// The command ids of a menu bar's buttons.
std::vector<int> BarCommands(HWND sheet) {
    std::vector<int> ids;
    HWND bar = SHFindMenuBar(sheet);
    // A sheet without a menu bar gives a count of 0 and so an empty list.
    const int count = bar ? static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        ids.push_back(button.idCommand);
    }
    return ids;
}

// Taps the left or the right button of the sheet's menu bar.
void TapBar(HWND sheet, bool right) {
    RECT r;
    GetWindowRect(SHFindMenuBar(sheet), &r);
    // A quarter of the width in from either end is the middle of that half: on a bar from 0 to 240
    // the taps land at x 60 and x 180.
    const int quarter = (r.right - r.left) / 4;
    Tap(POINT{right ? r.right - quarter : r.left + quarter, (r.top + r.bottom) / 2});
}

TEST_F(SheetTest, TheWizardWalksItsStepsWithTheMenuBarsAndCancelSavesAsFinishDoes) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, nullptr, 0, 0, nullptr, &key, &disposition);
    // The size is in bytes and takes in the terminator: four letters and a zero, two bytes each,
    // make 10.
    RegSetValueExW(key, u"Skin", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"Mine"), 10);
    RegCloseKey(key);
    std::vector<std::vector<int>> bars;
    std::vector<int> templates;
    bool tabsHidden = false;
    auto look = [&](HWND s) {
        bars.push_back(BarCommands(s));
        HWND page = CurrentPage(s);
        // The page is recognised by a control found on it, and the template id is noted for it. 0
        // means that none of the three was found, which fails the comparison below.
        templates.push_back(GetDlgItem(page, 1005) ? 123 : GetDlgItem(page, 1006) ? 124 : GetDlgItem(page, 1002) ? 125 : 0);
    };
    {
        // Each step records the bar and page before it taps, so an entry shows the result of the
        // previous step's tap. The tabs are looked at here because the window is gone after the
        // run.
        Script script({[&](HWND s) {
                           tabsHidden = !IsWindowVisible(GetDlgItem(s, IDC_SHEET_TAB));
                           look(s);
                           TapBar(s, true);  // Next
                       },
                       [&](HWND s) {
                           look(s);
                           TapBar(s, true);  // Next
                       },
                       [&](HWND s) {
                           look(s);
                           TapBar(s, false);  // Back
                       },
                       [&](HWND s) {
                           look(s);
                           TapBar(s, false);  // Back
                       },
                       [&](HWND s) {
                           look(s);
                           TapBar(s, false);  // Cancel
                       }});
        Run(u"-intro");
        // All five steps ran, so none of the first four taps closed the wizard.
        EXPECT_EQ(script.done(), 5u);
    }
    EXPECT_TRUE(tabsHidden);
    // Left button first. It is 2 (IDCANCEL) on the first page and 989 on the others; the right one
    // is 988 until the last page, where 702 takes its place. Walking back must restore the earlier
    // bars.
    EXPECT_EQ(bars, (std::vector<std::vector<int>>{{2, 988}, {989, 988}, {989, 702}, {989, 988}, {2, 988}}));
    EXPECT_EQ(templates, (std::vector<int>{123, 124, 125, 124, 123}));
    // Cancel saved the record as read, every value written.
    EXPECT_EQ(ReadValue(u"Software\\Zantro\\Keyboard", u"Skin"), u"Mine");
    // The test never wrote FontFace, so finding it proves that Cancel saved. The Skin value alone
    // would read the same if nothing had been written.
    EXPECT_NE(ReadValue(u"Software\\Zantro\\Keyboard", u"FontFace"), u"(none)");
}

TEST_F(SheetTest, GetMoreSkinsStartsTheUpdaterAndClosesTheSheetOnlyWhenItStarted) {
    struct Case {
        bool updater;
        const char* installedLibrary;
        const char* language;
    };
    for (const Case& c : {Case{true, nullptr, "English"}, Case{true, "0407", "MUI"}, Case{false, nullptr, ""}}) {
        // The checks below count process lines in the journal, so each case starts on a fresh
        // device where the previous case's line can't be counted.
        testing_support::TempDevice fresh("240x320");
        if (c.updater) InstallUpdater();
        if (c.installedLibrary) {
            InstallGermanAs(c.installedLibrary);
            // The same language as the digits in the library's file name. With that library in
            // place the updater is told "MUI" instead of a language name.
            SetDword(u"LangID", 0x0407);
        }
        // The second step only gets its turn if the sheet is still open after the first, so the
        // number of steps done tells whether the sheet closed by itself.
        Script script({[](HWND s) { PostMessageW(s, WM_COMMAND, IDM_GET_MORE_SKINS, 0); },
                       [](HWND s) { PostMessageW(s, WM_COMMAND, IDOK, 0); }});
        Run(u"");
        const auto started = Journal("process");
        if (c.updater) {
            // An assertion that ends the test, because the next lines read the first element.
            ASSERT_EQ(started.size(), 1u);
            EXPECT_TRUE(Has(started[0], "\"path\":\"\\\\Windows\\\\ZUpdate.exe\"")) << started[0];
            EXPECT_TRUE(Has(started[0], std::string("\"cmdline\":\"-app=Keyboard -lang=") + c.language +
                                            " -version=521 -showall -skins\""))
                << started[0];
            // The sheet closed by itself: the second step never ran.
            EXPECT_EQ(script.done(), 1u);
        } else {
            EXPECT_TRUE(started.empty());
            // With no updater to start, the sheet stayed open and it took the second step's OK to
            // close it.
            EXPECT_EQ(script.done(), 2u);
        }
    }
}

TEST(Updater, RefusesAMissingNameLanguageOrVersion) {
    testing_support::TempDevice device("240x320");
    EXPECT_FALSE(LaunchUpdater(nullptr, u"English", 521, true));
    EXPECT_FALSE(LaunchUpdater(u"Keyboard", nullptr, 521, true));
    EXPECT_FALSE(LaunchUpdater(u"Keyboard", u"English", 0, true));
}

}  // namespace
}  // namespace options_testing

namespace options_testing {
namespace {

// Controls of the page shown now that no scroll position brings wholly into
// its window, by id; the page is scrolled back to its top afterwards.
std::vector<int> UnreachableControls(HWND page) {
    RECT view;
    GetClientRect(page, &view);
    // GetWindowRect gives screen coordinates, so the client area is moved into them as well, its
    // two corners mapped as two points.
    MapWindowPoints(page, nullptr, reinterpret_cast<POINT*>(&view), 2);
    std::vector<int> ids;
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        RECT r;
        GetWindowRect(child, &r);
        if (r.bottom - r.top <= 2) continue;  // a separator line
        // The search below only scrolls down, so each control starts again from the top, wherever
        // the previous one left the page.
        SendMessageW(page, WM_VSCROLL, SB_TOP, 0);
        bool seen = false;
        // The limit of 200 lines ends the search for a control that never fits.
        for (int step = 0; step < 200 && !seen; ++step) {
            GetWindowRect(child, &r);
            // The whole control must be inside at one position, measured anew after each scroll
            // since scrolling moves it. Only vertical scrolling is tried, so a control that sticks
            // out at the side is reported.
            seen = r.top >= view.top && r.bottom <= view.bottom && r.left >= view.left && r.right <= view.right;
            if (!seen) SendMessageW(page, WM_VSCROLL, SB_LINEDOWN, 0);
        }
        if (!seen) ids.push_back(GetDlgCtrlID(child));
    }
    SendMessageW(page, WM_VSCROLL, SB_TOP, 0);
    return ids;
}

// The screen turns while the sheet or the wizard is open: it fills the new
// work area, the menu bar follows, and every control of every page can be
// brought into view (a page taller than the space scrolls).
TEST_F(SheetTest, AfterTheScreenTurnsEveryControlOfEveryPageCanBeReached) {
    for (const char16_t* commandLine : {u"", u"-intro"}) {
        // The previous round left the screen at 320 by 240, so it is set upright again before the
        // next sheet opens.
        device_.device().SetScreenSize(240, 320);
        HWND sheet = nullptr;
        std::vector<std::string> unreachable;
        RECT sheetRect{}, barRect{};
        int pages = 0;
        Script script({[&](HWND s) {
                           sheet = s;
                           device_.device().SetScreenSize(320, 240);
                           // Windows Mobile announces a turned screen with this broadcast. The
                           // messages are then run until idle so that the layout is finished
                           // before it is measured.
                           SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
                           platform::RunMessagesUntilIdle();
                           GetWindowRect(sheet, &sheetRect);
                           GetWindowRect(SHFindMenuBar(sheet), &barRect);
                           HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
                           // The wizard hides its tab control, but the control still holds one
                           // item for each page and so gives the count for both sheets.
                           pages = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
                           for (int i = 0; i < pages; ++i) {
                               ShowPage(sheet, i);
                               for (int id : UnreachableControls(CurrentPage(sheet)))
                                   unreachable.push_back(std::to_string(i) + ":" + std::to_string(id));
                           }
                       },
                       PressOk()});
        Run(commandLine);
        const int bar = platform::Device::Current().profile().taskBarHeight;
        EXPECT_EQ(sheetRect.right - sheetRect.left, 320);
        // If the task bar and the menu were each 26 high, the menu bar would end at 214 and the
        // sheet at 188, so that the sheet stops where the menu bar begins.
        EXPECT_EQ(sheetRect.bottom, 240 - bar - GetSystemMetrics(SM_CYMENU));
        EXPECT_EQ(barRect.right - barRect.left, 320);
        EXPECT_EQ(barRect.bottom, 240 - bar);
        // Guards the check that follows: with no pages the list would be empty without a single
        // control looked at. The wizard has the fewer pages, three.
        EXPECT_GE(pages, 3);
        EXPECT_TRUE(unreachable.empty()) << ::testing::PrintToString(unreachable);
    }
}

}  // namespace
}  // namespace options_testing
