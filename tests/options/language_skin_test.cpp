// The Language, Skin and 123 pages with the skin preview, and the vibration
// LED test with its mail report.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "keyboard/files/skin_description.h"
#include "options/pages/language_page.h"
#include "options/pages/numeric_page.h"
#include "options/pages/skin_page.h"
#include "options/pages/general_page.h"
#include "options/pages/vibration_test.h"
#include "tests/options/pages_fixture.h"

namespace options_testing {
namespace {

// Codes are read two characters at a time, with or without commas between them. The lone X at the
// end of the second catalogue is half a code and is ignored, and the Greek entry under [Other]
// must not show up.
TEST_F(PagesTest, TheCatalogueGivesTheSameLanguagesWithOrWithoutCommasAndIgnoresSections) {
    const char* catalogues[] = {
        "Languages=US,DE,FR\nUS=English\nDE=Deutsch\nFR=Francais\n",
        "Languages=USDEFRX\nUS=English\nDE=Deutsch\nFR=Francais\n",  // a trailing single character
        "Languages=US,DE,FR\nUS=English\nDE=Deutsch\nFR=Francais\n[Other]\nLanguages=GR\nGR=Greek\n",
    };
    for (const char* catalogue : catalogues) {
        WriteCatalogue(catalogue);
        settings.SetDefaults();
        // Lower case on purpose: "de" must match the catalogue's DE, and as the primary list is
        // not touched it is stored again as "de".
        StringCchCopyW(settings.primaryLanguage, kSettingChars, u"de");
        StringCchCopyW(settings.secondaryLanguage, kSettingChars, u"FR");
        std::vector<std::u16string> primary, secondary;
        int primarySelected = -1, secondarySelected = -1;
        RunSheet({[&](HWND sheet) {
            HWND first = Item(sheet, kLanguage, IDC_PRIMARY_LANGUAGE);
            // Both lists are on the same page, so the Item call above has already brought this one
            // up.
            HWND second = GetDlgItem(CurrentPage(sheet), IDC_SECONDARY_LANGUAGE);
            primary = Items(first);
            secondary = Items(second);
            primarySelected = Selected(first);
            secondarySelected = Selected(second);
            Pick(second, 0);  // "< None >"
        }});
        // The list is in order of name, not of the catalogue, which begins with US.
        EXPECT_EQ(primary, (std::vector<std::u16string>{u"Deutsch", u"English", u"Francais"})) << catalogue;
        EXPECT_EQ(secondary, (std::vector<std::u16string>{u"< None >", u"Deutsch", u"English", u"Francais"}));
        EXPECT_EQ(primarySelected, 0);
        // "< None >" takes index 0 of the second list and moves the languages down by one:
        // Francais is 2 in the first list and 3 here.
        EXPECT_EQ(secondarySelected, 3);
        EXPECT_EQ(std::u16string(settings.secondaryLanguage), u"");
        EXPECT_EQ(std::u16string(settings.primaryLanguage), u"de");
    }
}

// The shipped catalogue: all twenty languages listed by their names, the
// ones beyond ASCII through the catalogue's code page, and a pick stores
// the code of the name picked.
TEST_F(PagesTest, TheShippedCatalogueListsAllTwentyLanguages) {
    // Read and written in binary, so the bytes of the catalogue's code page reach the device
    // unchanged.
    std::ifstream in(ZKBD_SOURCE_DIR "/data/languages/Languages.ini", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(text.empty());
    // The unnamed stream closes at the end of this statement, so the file is complete before a
    // sheet reads it.
    std::ofstream(Host("Zantro/Languages/Languages.ini"), std::ios::binary) << text;
    const std::vector<std::pair<std::u16string, std::u16string>> picks = {
        {u"Polski", u"PL"}, {u"Türkçe", u"TR"}, {u"Ukrainian", u"UA"}, {u"English (UK)", u"GB"}};
    for (const auto& [name, code] : picks) {
        SCOPED_TRACE(platform::ToUtf8(name));
        // Back to the defaults for each pick, so the code found afterwards cannot be left over
        // from the round before.
        settings.SetDefaults();
        std::vector<std::u16string> primary, secondary;
        RunSheet({[&](HWND sheet) {
            HWND first = Item(sheet, kLanguage, IDC_PRIMARY_LANGUAGE);
            primary = Items(first);
            secondary = Items(GetDlgItem(CurrentPage(sheet), IDC_SECONDARY_LANGUAGE));
            // The position must be taken while the names are still in list order, since Pick takes
            // a list index; they are sorted only after the sheet has closed.
            const auto at = std::find(primary.begin(), primary.end(), name);
            // A fatal check inside the lambda leaves only the lambda; the comparisons after the
            // sheet still run.
            ASSERT_NE(at, primary.end());
            Pick(first, static_cast<int>(at - primary.begin()));
        }});
        std::vector<std::u16string> names = {
            u"English (US)", u"Deutsch", u"Français", u"Greek", u"Español", u"Italiano", u"Português",
            u"Nederlands", u"Svenska", u"Dansk", u"Norsk", u"Suomi", u"Polski", u"Czech", u"Slovak",
            u"Magyar", u"Türkçe", u"Russian", u"Ukrainian", u"English (UK)"};
        // Both sides are sorted by character code, so this compares which names are listed and not
        // the order the list gives them.
        std::sort(names.begin(), names.end());
        std::sort(primary.begin(), primary.end());
        EXPECT_EQ(primary, names);
        EXPECT_EQ(secondary.size(), 21u);  // and "< None >"
        EXPECT_EQ(std::u16string(settings.primaryLanguage), code);
    }
}

TEST_F(PagesTest, ALanguageNameTooLongForTheListIsShownCutToThirtyOneCharacters) {
    // 42 characters, one of them outside ASCII in the device's code page.
    WriteCatalogue("Languages=US,XX\nUS=English\nXX=Deutsch (Schweiz, mit Schweizer Tastatur\xE9)\n");
    std::vector<std::u16string> primary;
    RunSheet({[&](HWND sheet) { primary = Items(Item(sheet, kLanguage, IDC_PRIMARY_LANGUAGE)); }});
    // The first 31 characters end with "Schweizer", before the space, so neither the rest of the
    // name nor its accented letter is left. The cut name still sorts ahead of "English".
    EXPECT_EQ(primary, (std::vector<std::u16string>{u"Deutsch (Schweiz, mit Schweizer", u"English"}));
}

TEST_F(PagesTest, ASkinUnfitForBothLanguagesWarnsOnceWhenPicked) {
    WriteCatalogue("Languages=US,DE\nUS=English\nDE=Deutsch\n");
    AddSkin("Alpha", {"Default"});
    // Both chosen languages are named as incompatible, in the opposite order to the settings.
    AddSkin("Beta", {"Default"}, false, "IncompatibleLanguages=DE,US\n");
    StringCchCopyW(settings.skin, kSettingChars, u"Alpha");
    StringCchCopyW(settings.primaryLanguage, kSettingChars, u"US");
    StringCchCopyW(settings.secondaryLanguage, kSettingChars, u"DE");
    platform::QueueMessageBoxAnswer(IDOK);
    bool zoomBefore = false, zoomAfter = true, middleAfter = true;
    RunSheet({[&](HWND sheet) {
        HWND list = Item(sheet, kSkin, IDC_SKIN_LIST);
        zoomBefore = IsWindowEnabled(GetDlgItem(CurrentPage(sheet), IDC_BUTTON_PREVIEW));
        // The last line is no skin but the offer of more, so Beta is at index 1.
        EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"Alpha", u"Beta", u"Get More Skins..."}));
        Pick(list, 1);
        zoomAfter = IsWindowEnabled(GetDlgItem(CurrentPage(sheet), IDC_BUTTON_PREVIEW));
        middleAfter = IsWindowEnabled(GetDlgItem(CurrentPage(sheet), IDC_PREVIEW_MIDDLE));
    }});
    EXPECT_TRUE(zoomBefore);
    EXPECT_FALSE(zoomAfter);
    EXPECT_FALSE(middleAfter);
    // The warning does not refuse the skin: the pick is stored all the same.
    EXPECT_EQ(std::u16string(settings.skin), u"Beta");
    // Counted over the sheet's whole run, so applying the picked skin must not warn a second time.
    int warnings = 0;
    for (const auto& line : Journal("message-box"))
        if (Has(line, "Chosen skin is not compatible with selected languages")) ++warnings;
    EXPECT_EQ(warnings, 1);
}

// A typed size is stored negative, the way Windows fonts express a character height: "20" becomes
// -20. "41" is out of range and "x" is no number, so both end as 0.
TEST_F(PagesTest, FontSizeZeroShowsZeroAndATypedSizeInRangeIsStored) {
    AddSkin("Alpha", {"Default"});
    StringCchCopyW(settings.skin, kSettingChars, u"Alpha");
    struct Case {
        const char16_t* typed;  // null: untouched
        int stored;
    };
    for (const Case& c : {Case{nullptr, 0}, Case{u"20", -20}, Case{u"41", 0}, Case{u"x", 0}}) {
        // Reset for each case; otherwise the -20 of the second would carry over into the third.
        settings.fontSize = 0;
        std::u16string shown;
        RunSheet({[&](HWND sheet) {
            HWND size = Item(sheet, kSkin, IDC_FONT_SIZE);
            shown = TextOf(size);
            if (c.typed) SetWindowTextW(size, c.typed);
        }});
        EXPECT_EQ(shown, u"0");
        EXPECT_EQ(settings.fontSize, c.stored);
    }
}

// A high-resolution screen has two-pixel borders: the sizes shown are twice
// the stored ones, and a picked skin's size is stored as the keyboard itself
// stores it, whatever the screen.
TEST_F(PagesTest, APickedSkinsFontSizeIsStoredAsOnTheSmallScreenOnEveryProfile) {
    AddSkin("Alpha", {"Default"});
    // The skin brings its own font size, 9, which picking it puts into the size box.
    AddSkin("Beta", {"Default"}, true, "[Font]\nSize=9\nBold=1\n");
    const struct {
        const char* profile;
        const char16_t *shown, *firstSize, *lastSize;
    } cases[] = {{"240x320", u"9", u"8", u"25"}, {"480x640", u"18", u"16", u"50"}, {"480x800", u"18", u"16", u"50"}};
    for (const auto& c : cases) {
        // A copy of the ready profile replaces the device's current one as a whole, so the virtual
        // clock has to be switched on in it before it is set.
        auto p = *platform::ReadyProfile(c.profile);
        p.virtualClock = true;
        device_.device().SetProfile(p);
        settings.SetDefaults();
        StringCchCopyW(settings.skin, kSettingChars, u"Alpha");
        std::u16string shown;
        std::vector<std::u16string> sizes;
        RunSheet({[&](HWND sheet) {
            Pick(Item(sheet, kSkin, IDC_SKIN_LIST), 1);
            HWND size = GetDlgItem(CurrentPage(sheet), IDC_FONT_SIZE);
            shown = TextOf(size);
            sizes = Items(size);
        }});
        EXPECT_EQ(shown, c.shown) << c.profile;
        // Eighteen entries on either kind of screen: 8 to 25 in steps of one, or 16 to 50 in steps
        // of two. The check is fatal because front and back need a list that is not empty.
        ASSERT_EQ(sizes.size(), 18u) << c.profile;
        EXPECT_EQ(sizes.front(), c.firstSize) << c.profile;
        EXPECT_EQ(sizes.back(), c.lastSize) << c.profile;
        // What is shown is halved again before it is stored: 18 on the large screens becomes -9,
        // the same as 9 on the small one.
        EXPECT_EQ(settings.fontSize, -9) << c.profile;
    }
}

TEST_F(PagesTest, APreviewFillsItsBandByAWholeFactorOrShrinksToIt) {
    // The panel to be shown is 40 by 20, the size that the expected factors below start from.
    AddSkin("Alpha", {"Default"}, true, "HasMap=1\nHasPressedState=1\n", 40, 20);
    const struct {
        // A band 50 high has room for two and a half times the panel, but only the whole factor 2
        // is used, giving 80 by 40. A band 10 high is too low for it, so the panel is halved to 20
        // by 10.
        int bandHeight, width, height;
    } cases[] = {{50, 80, 40}, {10, 20, 10}, {20, 40, 20}};
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"TestPage";
    RegisterClassW(&wc);
    // The page begins at y = 30 so that page and screen coordinates differ. The band is given in
    // screen coordinates: the preview is expected at 60, not at 90.
    HWND page = CreateWindowExW(0, u"TestPage", u"", WS_POPUP | WS_VISIBLE, 0, 30, 240, 200, nullptr, nullptr,
                                nullptr, nullptr);
    for (const auto& c : cases) {
        PreviewControl preview;
        const RECT band = {0, 60, 240, 60 + c.bandHeight};
        ASSERT_TRUE(preview.Create(page, &band));
        ASSERT_EQ(preview.LoadSkinPreview(u"Alpha", kModeDefault, nullptr, nullptr), 1);
        RECT r;
        GetWindowRect(preview.window, &r);
        EXPECT_EQ(r.right - r.left, c.width) << c.bandHeight;
        EXPECT_EQ(r.bottom - r.top, c.height) << c.bandHeight;
        // Centred across the 240 pixels but placed at the band's top: a preview 80 wide starts at
        // x = 80, and the spare height of the band stays below it.
        EXPECT_EQ(r.left, (240 - c.width) / 2);
        EXPECT_EQ(r.top, 60);
        // The normal panel, not the map beside it: its blue first column.
        EXPECT_EQ(GetPixel(preview.memoryDc, 0, 0) & 0xFFFFFF, 0xFF0000u);
        DestroyWindow(preview.window);
    }
    DestroyWindow(page);
}

// Hiding a pad's button can move the check, but that is no choice by the user, so applying must
// store the mode that was there before.
TEST_F(PagesTest, PadsTheSkinLacksAreHiddenAndTheCheckMovesWithoutChangingNumMode) {
    AddSkin("Pads", {"Default", "NumSmall", "NumLarge"});
    AddSkin("Text", {"Default"});
    struct Case {
        const char* skin;
        int numMode;
        bool calcShown, smallShown, largeShown;
        int checked;
    };
    const Case cases[] = {
        {"Pads", 2, false, true, true, IDC_NUM_SMALL},
        {"Text", 3, false, false, false, IDC_NUM_SMALL},  // 1008 to 1009 and back
    };
    for (const Case& c : cases) {
        settings.SetDefaults();
        StringCchCopyW(settings.skin, kSettingChars, platform::FromUtf8(c.skin).c_str());
        settings.numMode = c.numMode;
        bool shown[3] = {};
        int checked = 0;
        RunSheet({[&](HWND sheet) {
            // The page is reached through one of its own buttons, and the other buttons are then
            // looked up as its children.
            HWND page = GetParent(Item(sheet, kNumeric, IDC_NUM_CALCULATOR));
            // This loop and the next rely on the three button ids following one another from
            // calculator to large.
            for (int i = 0; i < 3; ++i) shown[i] = Visible(GetDlgItem(page, IDC_NUM_CALCULATOR + i));
            // The check is read whether the button is visible or not: for the "Text" skin it rests
            // on a hidden one. With no check at all, the result would stay 0.
            for (int id = IDC_NUM_CALCULATOR; id <= IDC_NUM_LARGE; ++id)
                if (Checked(GetDlgItem(page, id))) checked = id;
        }});
        EXPECT_EQ(shown[0], c.calcShown) << c.skin;
        EXPECT_EQ(shown[1], c.smallShown) << c.skin;
        EXPECT_EQ(shown[2], c.largeShown) << c.skin;
        EXPECT_EQ(checked, c.checked) << c.skin;
        EXPECT_EQ(settings.numMode, c.numMode);
    }
}

TEST_F(PagesTest, PreviewsReloadOnceWhenThePageIsShownAfterASkinChange) {
    AddSkin("Alpha", {"Default", "Calc", "NumSmall", "NumLarge"});
    AddSkin("Beta", {"Default", "Calc", "NumSmall", "NumLarge"});
    StringCchCopyW(settings.skin, kSettingChars, u"Alpha");
    // Loading the previews shows the wait cursor, so the "wait" lines of the cursor journal count
    // the loads. The count runs from the start of the test.
    auto waits = [&] {
        int n = 0;
        for (const auto& line : Journal("cursor")) n += Has(line, "wait");
        return n;
    };
    int first = 0, again = 0, afterChange = 0, twice = 0;
    RunSheet({[&](HWND sheet) {
        ShowPage(sheet, kNumeric);
        first = waits();
        ShowPage(sheet, kGeneral);
        ShowPage(sheet, kNumeric);
        // A total and not a difference: it must still be 1, as coming back with the same skin
        // loads nothing.
        again = waits();
        Pick(Item(sheet, kSkin, IDC_SKIN_LIST), 1);
        // Taken after the pick, so a wait cursor shown by the Skin page itself is not counted as a
        // reload of the 123 page.
        const int picked = waits();
        ShowPage(sheet, kNumeric);
        afterChange = waits() - picked;
        ShowPage(sheet, kGeneral);
        ShowPage(sheet, kNumeric);
        // Measured from the same point as the line above it, so 1 means that the second visit
        // added no further load.
        twice = waits() - picked;
    }});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(afterChange, 1);
    EXPECT_EQ(twice, 1);
}

TEST_F(PagesTest, TheLedTestGoesDownFromTheHighestAndReportsAnUnknownDevice) {
    auto p = device_.device().profile();
    // Three LEDs are numbered 0 to 2, so the test begins with number 2.
    p.ledCount = 3;
    p.oemInfo = "Example Phone";
    p.platformMajor = 5;
    p.platformMinor = 2;
    p.platformBuild = 700;
    device_.device().SetProfile(p);
    // No for 2, Yes for 1, then Yes to the report.
    for (int answer : {IDNO, IDYES, IDYES}) platform::QueueMessageBoxAnswer(answer);
    // Returns the number of the LED the user confirmed. LED 0 is not reached, because the Yes for
    // 1 ends the search.
    EXPECT_EQ(RunVibrationTest(nullptr), 1);
    std::vector<std::string> order;
    // The journal may also hold lines for switching off; only those that switch an LED on show the
    // order of the search.
    for (const auto& line : Journal("led"))
        if (Has(line, "\"state\":1") || Has(line, "\"on\":true")) order.push_back(line);
    ASSERT_GE(order.size(), 2u);
    EXPECT_TRUE(Has(order[0], "\"led\":2"));
    EXPECT_TRUE(Has(order[1], "\"led\":1"));
    const auto mails = Journal("mail");
    ASSERT_EQ(mails.size(), 1u);
    // The minor version is padded to two digits, so 5.2 build 700 reads 5.02.700. The LED is given
    // by its number and followed by how many there are: 1 of 3. The quotes and line breaks are
    // matched in the journal's escaped form.
    EXPECT_TRUE(Has(mails[0], "Device: \\\"Example Phone\\\"\\r\\nWinCE: 5.02.700\\r\\nLED#:1 (of 3)\\r\\n"));
    EXPECT_TRUE(Has(mails[0], "VibrateLED Test Result"));
    EXPECT_TRUE(Has(mails[0], "vibration-reports@zantro.example"));
    EXPECT_EQ(GetVibrationLed(kKeyboardSettingsKey), 1);
    // Known now: a second test stores its finding and offers no report.
    platform::QueueMessageBoxAnswer(IDYES);
    // The search starts from the highest LED again and not from the stored 1, so a Yes to the
    // first question gives 2.
    EXPECT_EQ(RunVibrationTest(nullptr), 2);
    // Still the one mail from the first run; a report this time would have made it two.
    EXPECT_EQ(Journal("mail").size(), 1u);
    EXPECT_EQ(GetVibrationLed(kKeyboardSettingsKey), 2);
}

// A damaged catalogue, made from a good one: the Language page still opens,
// lists what it can read, and OK stores no language it did not list.
TEST_F(PagesTest, ADamagedCatalogueNeverTakesThePageDown) {
    // A well-formed catalogue that serves twice below: with many sections added after it, and cut
    // off at a range of places.
    const std::string good = WithCrLf("Languages=US,DE,FR\nUS=English\nDE=Deutsch\nFR=Francais\n");
    std::vector<std::string> damaged = {"", std::string(1 << 20, 'L'), WithCrLf("Languages=" + std::string(100000, 'A') + "\n"),
                                        WithCrLf("Languages=US,DE\nUS=" + std::string(5000, 'e') + "\nDE=\n"),
                                        WithCrLf("Languages=,,,,\n=English\n"), WithCrLf("Languages\nUS\n")};
    std::string binary;
    // Every byte value once, so zero bytes, control characters and bytes beyond ASCII all occur in
    // one file.
    for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
    damaged.push_back(binary);
    std::string sections;
    for (int i = 0; i < 1000; ++i) sections += "[S" + std::to_string(i) + "]\r\nLanguages=US\r\n";
    damaged.push_back(good + sections);
    // The step is a sixteenth of the length, plus one so that it cannot be zero. The cuts begin
    // with an empty file and fall inside codes, names and line ends alike.
    for (size_t cut = 0; cut < good.size(); cut += good.size() / 16 + 1) damaged.push_back(good.substr(0, cut));
    size_t listings = 0;
    for (const std::string& catalogue : damaged) {
        // Written as raw bytes, because the damage must reach the page exactly as it was made.
        std::ofstream(Host("Zantro/Languages/Languages.ini"), std::ios::binary) << catalogue;
        settings.SetDefaults();
        std::vector<std::u16string> listed;
        RunSheet({[&](HWND sheet) {
            HWND first = Item(sheet, kLanguage, IDC_PRIMARY_LANGUAGE);
            ASSERT_NE(first, nullptr);
            listed = Items(first);
        }});
        // Only the first 40 characters go into the message, since one of the catalogues is a
        // megabyte long.
        SCOPED_TRACE(catalogue.substr(0, 40));
        // Summed over all the catalogues, because many of them may rightly list nothing; only the
        // total has to be above zero.
        listings += listed.size();
        // Whatever was listed, the record keeps strings that fit it.
        EXPECT_LT(std::char_traits<char16_t>::length(settings.primaryLanguage), size_t{kSettingChars});
        EXPECT_LT(std::char_traits<char16_t>::length(settings.secondaryLanguage), size_t{kSettingChars});
        for (const auto& name : listed) EXPECT_LE(name.size(), size_t{5000});
    }
    // The good beginnings were read: what a cut left whole is listed.
    EXPECT_GT(listings, 0u);
}

}  // namespace
}  // namespace options_testing
