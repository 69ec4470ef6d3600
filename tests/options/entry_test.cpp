// The program's entry: error messages and the soft reset, the keyboard's
// reload, the language library, and the wizard's choice of input method.
#include <sip.h>

#include <fstream>

#include "keyboard/files/keyboard_contract.h"
#include "options/framework/command_line.h"
#include "options/framework/keyboard_link.h"
#include "options/program/settings_changes.h"
#include "platform/shell/shell_folders.h"
#include "tests/options/options_fixture.h"

namespace options_testing {
namespace {

// A switch is found by its name anywhere in the line, and its number ends at the first character
// that is not a digit of its base.
TEST(CommandLine, SwitchesAreFoundAnywhereAndReadAsTheirNumbers) {
    struct Case {
        const char16_t* line;
        const char16_t* name;
        bool found;
        DWORD value;
    };
    // A 0x prefix and a space before the number are accepted, and of two equal switches the first
    // counts. A switch without a readable number is reported like a missing one.
    for (const Case& c : {Case{u"-p:1a2b -h:3c4d", u"-p:", true, 0x1a2b}, Case{u"-p:1a2b -h:3c4d", u"-h:", true, 0x3c4d},
                          Case{u"-h:0x7F", u"-h:", true, 0x7f}, Case{u"-h: ff", u"-h:", true, 0xff},
                          Case{u"-p:zz", u"-p:", false, 0}, Case{u"-intro", u"-p:", false, 0},
                          Case{u"-p:10 -p:20", u"-p:", true, 0x10}}) {
        // Starting from 99 shows that a failed search sets the value to 0 and does not leave it
        // alone.
        DWORD value = 99;
        EXPECT_EQ(ParseHexSwitch(c.line, c.name, &value), c.found) << platform::ToUtf8(c.line);
        EXPECT_EQ(value, c.value) << platform::ToUtf8(c.line);
    }
    int number = 99;
    EXPECT_TRUE(ParseDecimalSwitch(u"-p:1a -err:20004", u"-err:", &number));
    EXPECT_EQ(number, 20004);
    EXPECT_FALSE(ParseDecimalSwitch(u"-err:x", u"-err:", &number));
    EXPECT_EQ(number, 0);
}

using EntryTest = OptionsProgram;

// With -err: on the line the run ends after the message box, and the -p: beside it opens no sheet.
TEST_F(EntryTest, AnErrorNumberShowsItsMessageAndTouchesNoSettings) {
    EXPECT_EQ(Run(u"-p:1a2b -err:2003"), 0);
    const auto boxes = Journal("message-box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Has(boxes[0], "\"caption\":\"Zantro Keyboard Error\"")) << boxes[0];
    EXPECT_TRUE(Has(boxes[0], "\"text\":\"Cannot load selected skin.\\nPlease choose a valid skin or reinstall the "
                              "Zantro Keyboard Pro.\"")) << boxes[0];
    // The comma after the number keeps a longer number that begins with the same digits from
    // matching.
    EXPECT_TRUE(Has(boxes[0], "\"style\":" + std::to_string(MB_TOPMOST | MB_ICONERROR) + ",")) << boxes[0];
    // A fresh device has no such key, so its absence shows that nothing was saved on the way.
    EXPECT_FALSE(KeyExists(u"Software\\Zantro\\Keyboard"));
    EXPECT_TRUE(Journal("reset").empty());
}

TEST_F(EntryTest, OnlyTheRemovalMessagesOfferTheSoftResetAndOnlyYesResets) {
    // Static, because the handler is a lambda without captures and could not reach an ordinary
    // local.
    static int resets = 0;
    platform::SetRestartHandler([] { ++resets; });
    struct Case {
        int number;
        int answer;
        UINT style;
        int resets;
    };
    for (const Case& c : {Case{20004, IDYES, MB_TOPMOST | MB_ICONERROR | MB_YESNO, 1},
                          Case{20004, IDNO, MB_TOPMOST | MB_ICONERROR | MB_YESNO, 0},
                          Case{20003, IDYES, MB_TOPMOST | MB_ICONERROR | MB_YESNO, 1},
                          Case{20001, IDOK, MB_TOPMOST | MB_ICONERROR, 0}}) {
        resets = 0;
        // Queued before Run, since the box opens and needs its answer while Run is still going.
        platform::QueueMessageBoxAnswer(c.answer);
        const DWORD before = GetTickCount();
        Run(u"-err:" + platform::FromUtf8(std::to_string(c.number)));
        // All cases share one device and its journal keeps growing, so the latest box is the last
        // one.
        const std::string box = Journal("message-box").back();
        EXPECT_TRUE(Has(box, "\"style\":" + std::to_string(c.style) + ",")) << box;
        EXPECT_EQ(resets, c.resets) << c.number;
        // After asking for the restart the program waits for it.
        EXPECT_EQ(GetTickCount() - before >= 10000, c.resets == 1) << c.number;
    }
    // The handler is global and would otherwise stay set for the tests that follow.
    platform::SetRestartHandler(nullptr);
}

TEST_F(EntryTest, AnUnreadableErrorNumberShowsNothing) {
    // The switch is there but has no number, so the program shows no box and does not go on to the
    // settings either.
    Run(u"-err:soon");
    EXPECT_TRUE(Journal("message-box").empty());
    EXPECT_FALSE(KeyExists(u"Software\\Zantro\\Keyboard"));
}

// The keyboard's window as the test makes it: it counts refresh requests.
int refreshes = 0;
LRESULT KeyboardProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KBD_CONTROL && wParam == KBD_REFRESH) ++refreshes;
    return DefWindowProcW(w, message, wParam, lParam);
}

// Runs the same command line twice, first with the window alive and then with it destroyed. Each
// time exactly one of the two signals must arrive: the window message or, failing that, the event.
TEST_F(EntryTest, TheRunningKeyboardIsToldToReloadByItsWindowOrElseByTheEvent) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = KeyboardProc;
    wc.lpszClassName = u"TestKeyboard";
    RegisterClassW(&wc);
    HWND keyboard = CreateWindowExW(0, u"TestKeyboard", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The event has to exist before the run, which reaches it by name. It resets itself and starts
    // unsignalled, so a successful wait below can only come from the second run.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"ZantroKbdRefreshEvent");
    refreshes = 0;
    WCHAR line[64];
    // The handle is written in hexadecimal, because that is how the -h: switch is read.
    StringCchPrintfW(line, 64, u"-p:1a2b -h:%x", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(keyboard)));
    {
        Script script({PressOk()});
        Run(line);
    }
    // Handles whatever is still in the queue, so that a posted refresh is counted before the
    // check.
    platform::RunMessagesUntilIdle();
    EXPECT_EQ(refreshes, 1);
    // A wait of zero only looks at the event: the window was told, so the event must stay quiet.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    // The settings were written before the keyboard was told.
    EXPECT_NE(ReadValue(u"Software\\Zantro\\Keyboard", u"Skin"), u"(none)");

    // The line still carries the old handle, which now names no window and forces the program to
    // use the event.
    DestroyWindow(keyboard);
    {
        Script script({PressOk()});
        Run(line);
    }
    platform::RunMessagesUntilIdle();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    CloseHandle(event);
}

// A sheet that stayed open while another writer changed the settings
// writes back only what its pages changed: the newer values stay.
TEST_F(EntryTest, ClosingTheSheetKeepsSettingsStoredMeanwhileThatItsPagesLeftAlone) {
    {
        // This step runs while the sheet is open and has already read its settings. The three
        // values all differ from the defaults, so a sheet that wrote back its whole record would
        // undo them and fail the checks below.
        Script script({[](HWND) {
                           SetDword(u"Gestures", 1);
                           SetDword(u"ButtonPreviewMiddle", 1);
                           SetText(u"FontFace", u"Courier New");
                       },
                       PressOk()});
        Run(u"");
    }
    KeyboardSettings stored;
    stored.SetDefaults();
    ASSERT_TRUE(stored.Transfer(false));
    EXPECT_EQ(stored.gestures, TRUE);
    EXPECT_EQ(stored.buttonPreviewMiddle, TRUE);
    EXPECT_EQ(std::u16string(stored.fontFace), u"Courier New");
    // What the sheet read and kept is filled in all the same.
    EXPECT_EQ(ReadValue(u"Software\\Zantro\\Keyboard", u"Skin"), u"iSkin");
}

// A second start while the sheet runs opens no second sheet: it brings the
// running one to the front and ends.
TEST_F(EntryTest, ASecondStartBringsTheRunningSheetToTheFrontInsteadOfOpeningAnother) {
    HWND first = nullptr;
    // Starts at a number the test does not accept, so a step that never ran cannot pass for one
    // that used no steps.
    size_t stepsUsedBySecond = 99;
    // The first step needs the script it belongs to, which is not built yet while its steps are
    // being written. The pointer is filled in before Run starts them.
    Script* running = nullptr;
    Script script({[&](HWND sheet) {
                       first = sheet;
                       // Another window takes the foreground first, otherwise the sheet would
                       // already be in front and the check below would prove nothing.
                       HWND other = CreateWindowExW(0, u"static", u"Notes", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                                    nullptr, nullptr, nullptr, nullptr);
                       SetForegroundWindow(other);
                       const size_t before = running->done();
                       // These starts run inside the first one's step. They must return 0 without
                       // opening a sheet or wizard, which would have used up the next step,
                       // PressOk.
                       EXPECT_EQ(Run(u"-p:0"), 0);
                       EXPECT_EQ(Run(u"-intro"), 0);
                       stepsUsedBySecond = running->done() - before;
                       EXPECT_EQ(GetForegroundWindow(), sheet);
                       DestroyWindow(other);
                   },
                   PressOk()});
    running = &script;
    Run(u"");
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(stepsUsedBySecond, 0u);
    // The first one ended and gave its claim back: the next start runs.
    Script again({PressOk()});
    Run(u"");
    EXPECT_EQ(again.done(), 1u);
}

// CarryChanges works with three records: a field is copied from edited to stored only where edited
// differs from before. The skin was changed on both sides, and there the dialog's Classic wins
// over Newer. The gestures were changed only in the store and stay.
TEST(SettingsChanges, OnlyTheFieldsADialogChangedGoOverTheStoredOnes) {
    KeyboardSettings before;
    before.SetDefaults();
    KeyboardSettings edited = before;
    StringCchCopyW(edited.skin, kSettingChars, u"Classic");
    edited.repeatDelay = before.repeatDelay + 100;
    // A text changed only after its terminator is not a change.
    edited.fontFace[kSettingChars - 1] = u'x';
    KeyboardSettings stored = before;
    stored.gestures = before.gestures ? FALSE : TRUE;
    StringCchCopyW(stored.skin, kSettingChars, u"Newer");
    StringCchCopyW(stored.fontFace, kSettingChars, u"Newer face");
    // The records compared are the dialog's own two; what the store holds plays no part in
    // deciding whether a field was changed.
    CarryChanges(before, edited, &stored);
    EXPECT_EQ(std::u16string(stored.skin), u"Classic");
    EXPECT_EQ(stored.repeatDelay, before.repeatDelay + 100);
    EXPECT_EQ(stored.gestures, before.gestures ? FALSE : TRUE);
    EXPECT_EQ(std::u16string(stored.fontFace), u"Newer face");
}

// The library is looked up by the digits of LangID, then as 0409, and without either the program
// uses its own English texts. The test installs the German library under both names, so in the
// second case German texts appear although the language is 1033, which is 0x0409. Without a LangID
// an installed 0407 is ignored.
TEST_F(EntryTest, TheLanguageLibraryOfLangIdGivesTheTextsAndFallsBackTo0409ThenToEnglish) {
    struct Case {
        const char* installed;  // the library's digits, or nothing
        DWORD langId;
        bool german;
        WORD language;
    };
    for (const Case& c : {Case{"0407", 0x0407, true, 0x0407}, Case{"0409", 0x0407, true, 1033},
                          Case{nullptr, 0x0407, false, 1033}, Case{"0407", 0, false, 1033}}) {
        // A new device for each case, so no library or LangID is left over from the one before.
        testing_support::TempDevice fresh("240x320");
        if (c.installed) InstallGermanAs(c.installed);
        // Zero stands for a device where no LangID is stored.
        if (c.langId) SetDword(u"LangID", c.langId);
        Run(u"-err:2001");
        const std::string box = Journal("message-box").back();
        EXPECT_EQ(Has(box, "\"caption\":\"Zantro Tastatur Fehler\""), c.german) << box;
        EXPECT_EQ(Has(box, "\"caption\":\"Zantro Keyboard Error\""), !c.german) << box;
        EXPECT_EQ(languageId, c.language);
        // The program goes back to its own texts at exit.
        EXPECT_EQ(resourceModule, GetModuleHandleW(nullptr));
    }
}

TEST_F(EntryTest, TheWizardSelectsThisKeyboardAndSaysSoWhenItCannot) {
    // No keyboard is installed in this device: the choice fails.
    {
        // Posted and not sent, so the step returns before the wizard handles the command and opens
        // its message box.
        Script script({[](HWND wizard) { PostMessageW(wizard, WM_COMMAND, 702, 0); }});
        Run(u"-intro");
    }
    const auto boxes = Journal("message-box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Has(boxes[0], "\"caption\":\"Zantro Keyboard Pro\"")) << boxes[0];
    EXPECT_TRUE(Has(boxes[0], "Unable to initialize the Zantro Keyboard.")) << boxes[0];
    EXPECT_TRUE(Has(boxes[0], "\"style\":" + std::to_string(MB_TOPMOST | MB_ICONWARNING) + ",")) << boxes[0];
    // The settings are saved all the same.
    EXPECT_NE(ReadValue(u"Software\\Zantro\\Keyboard", u"Skin"), u"(none)");
}

TEST_F(EntryTest, ALeftoverLibraryMakesTheWizardGiveUpTheInputMethodAndOfferTheReset) {
    static int resets = 0;
    // A static keeps its count if the test is repeated in the same process, so it is set to zero
    // here.
    resets = 0;
    platform::SetRestartHandler([] { ++resets; });
    // The stream below makes no folders, so this one has to exist first. The stream is a temporary
    // and closes at the end of its statement, which puts the file on the disk before the wizard
    // looks for it.
    fs::create_directories(device_.device().FsRoot() / "Windows/FilesToBeDeleted");
    std::ofstream(device_.device().FsRoot() / "Windows/FilesToBeDeleted/ZKbdSvr1.tmp") << "old";
    platform::QueueMessageBoxAnswer(IDYES);
    {
        Script script({[](HWND wizard) { PostMessageW(wizard, WM_COMMAND, 702, 0); }});
        Run(u"-intro");
    }
    const auto boxes = Journal("message-box");
    // A single box: after the offer of a reset the wizard does not also report that the keyboard
    // cannot be initialized.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Has(boxes[0], "The previous version of the Zantro Keyboard Pro is currently in use.")) << boxes[0];
    EXPECT_TRUE(Has(boxes[0], "\"style\":" + std::to_string(MB_TOPMOST | MB_ICONWARNING | MB_YESNO) + ","))
        << boxes[0];
    EXPECT_EQ(resets, 1);
    platform::SetRestartHandler(nullptr);
}

}  // namespace
}  // namespace options_testing
