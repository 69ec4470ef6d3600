// The General and Autorepeat pages: the sound list and what apply stores,
// the sensitivity's ends, the input style driving autorepeat, the start-up
// shortcut, and the repeat delay and rate positions.
#include "options/pages/autorepeat_page.h"
#include "options/pages/general_page.h"
#include "options/pages/startup_shortcut.h"
#include "tests/options/pages_fixture.h"

namespace options_testing {
namespace {

// The profile is changed as a copy and takes effect only through SetProfile; its other values stay
// as they were.
void SetLeds(testing_support::TempDevice& device, int leds) {
    auto p = device.device().profile();
    p.ledCount = leds;
    device.device().SetProfile(p);
}

// A stored sound the list does not offer leaves nothing selected, and applying then empties the
// setting even though the user touched nothing.
TEST_F(PagesTest, TheSoundListOffersTheFolderAndStoresOnlyWhatIsListed) {
    const std::string longName = "A_sound_with_a_very_long_name.wav";  // 33 characters
    struct Case {
        const char16_t* stored;
        int leds;
        int pick;  // -1: no new choice
        int selected;
        const char16_t* applied;
    };
    // Items: "Do not play sound", ["Vibrate"], then the files in folder order.
    const Case cases[] = {
        {u"?Vibrate", 1, -1, -1, u""},      // one LED: no "Vibrate" item, nothing selected
        {u"?Vibrate", 3, -1, 1, u"?Vibrate"},
        {u"Gone.wav", 3, -1, -1, u""},      // no longer in the folder
        {u"", 1, 1, 0, u"A_sound_with_a_very_long_name.w"},  // cut to 31
    };
    AddSound(longName);
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToUtf8(c.stored));
        // Set before the sheet opens, because the LED count decides whether the list has a
        // "Vibrate" item.
        SetLeds(device_, c.leds);
        settings.SetDefaults();
        StringCchCopyW(settings.soundFile, kSettingChars, c.stored);
        std::vector<std::u16string> items;
        // Starts at -2 because -1 is a real answer, nothing selected; a script that did not run
        // cannot pass for it.
        int selected = -2;
        RunSheet({[&](HWND sheet) {
            HWND list = Item(sheet, kGeneral, IDC_SOUND_LIST);
            items = Items(list);
            selected = Selected(list);
            // With one LED there is no "Vibrate" item, so index 1 is the sound file itself.
            if (c.pick >= 0) Pick(list, c.pick);
        }});
        ASSERT_EQ(items.size(), c.leds > 1 ? 3u : 2u);
        EXPECT_EQ(items[0], u"Do not play sound");
        // The label drops ".wav" but shows all 29 remaining characters; only the stored name is
        // cut, which leaves ".w" at its end.
        EXPECT_EQ(items.back(), u"Play \"A_sound_with_a_very_long_name\" sound");
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(std::u16string(settings.soundFile), c.applied);
    }
}

TEST_F(PagesTest, SensitivityOutsideItsRangeShowsAtTheNearestEndAndIsStoredInRange) {
    const struct {
        // The cases fit value = 4 + 2 * position, over positions 0 to 6. A stored 10 sits at 3 and
        // stays 10, while 2 is drawn up to 4 at position 0 and 20 down to 16 at position 6.
        int stored, position, applied;
    } cases[] = {{2, 0, 4}, {20, 6, 16}, {10, 3, 10}};
    for (const auto& c : cases) {
        settings.gestures = 1;
        settings.gestureSensitivity = c.stored;
        int position = -1;
        RunSheet({[&](HWND sheet) {
            position = static_cast<int>(SendMessageW(Item(sheet, kGeneral, IDC_SENSITIVITY), TBM_GETPOS, 0, 0));
        }});
        EXPECT_EQ(position, c.position) << c.stored;
        // The slider was not moved, so opening the sheet and applying it is enough to bring the
        // value into range.
        EXPECT_EQ(settings.gestureSensitivity, c.applied) << c.stored;
    }
}

TEST_F(PagesTest, TheInputStyleSetsAutorepeatAndTheAutorepeatPageFollowsAtOnce) {
    settings.gestures = 1;
    settings.autorepeat = 0;  // switched off by the user before
    // Each flag starts as the opposite of what is expected, so a script that stops early fails the
    // test.
    bool checkedOff = true, enabledOff = true, rateEnabledOff = true, checkedOn = false, sensitivityShown = true;
    RunSheet({[&](HWND sheet) {
        Pick(Item(sheet, kGeneral, IDC_INPUT_STYLE), 1);  // corrections
        sensitivityShown = Visible(GetDlgItem(CurrentPage(sheet), IDC_SENSITIVITY));
        HWND box = Item(sheet, kAutorepeat, IDC_AUTOREPEAT);
        checkedOff = Checked(box);
        enabledOff = IsWindowEnabled(box);
        // Looks on the current page, so it relies on the Item call above having brought the
        // Autorepeat page up.
        rateEnabledOff = IsWindowEnabled(GetDlgItem(CurrentPage(sheet), IDC_REPEAT_RATE));
        // Going back to gestures switches autorepeat on; it does not restore the 0 the user had
        // before the sheet opened.
        Pick(Item(sheet, kGeneral, IDC_INPUT_STYLE), 0);  // gestures again
        checkedOn = Checked(Item(sheet, kAutorepeat, IDC_AUTOREPEAT));
    }});
    EXPECT_FALSE(sensitivityShown);
    EXPECT_FALSE(checkedOff);
    EXPECT_FALSE(enabledOff);
    EXPECT_FALSE(rateEnabledOff);
    EXPECT_TRUE(checkedOn);
    EXPECT_EQ(settings.gestures, 1);
    EXPECT_EQ(settings.autorepeat, 1);
}

// The sheet runs twice: the first tap creates the shortcut, the second, on a box now shown
// checked, deletes it.
TEST_F(PagesTest, TheDefaultInputMethodBoxWritesTheShortcutAndLeavesSetAsDefaultAtOne) {
    WCHAR path[MAX_PATH];
    GetStartupShortcutPath(path);
    EXPECT_EQ(std::u16string(path), u"\\Windows\\StartUp\\ZKbdInit.lnk");
    bool shownChecked = true;
    RunSheet({[&](HWND sheet) {
        HWND box = Item(sheet, kGeneral, IDC_DEFAULT_IM);
        shownChecked = Checked(box);
        Tap(box);
    }});
    EXPECT_FALSE(shownChecked);
    std::ifstream file(Host("Windows/StartUp/ZKbdInit.lnk"), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The number before "#" is the length of the path without its quotes, 21. Three characters of
    // prefix and 23 of quoted path make the 26 checked next, so no line break or terminator may
    // follow.
    EXPECT_EQ(content, "21#\"\\Windows\\ZKbdInit.exe\"");
    EXPECT_EQ(content.size(), 26u);
    RunSheet({[&](HWND sheet) {
        HWND box = Item(sheet, kGeneral, IDC_DEFAULT_IM);
        shownChecked = Checked(box);
        Tap(box);
    }});
    EXPECT_TRUE(shownChecked);
    EXPECT_FALSE(fs::exists(Host("Windows/StartUp/ZKbdInit.lnk")));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKeyboardSettingsKey, 0, 0, &key), ERROR_SUCCESS);
    // The value starts at 0, so the 1 expected below must come from the registry; size tells the
    // query how large the buffer is.
    DWORD value = 0, size = 4, type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"SetAsDefaultIM", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // Still 1 although the box was unticked last: the box governs the shortcut file, not this
    // value.
    EXPECT_EQ(value, 1u);
}

TEST_F(PagesTest, RepeatDelayAndRateShowAtTheirPositionsAndAreStoredFromThem) {
    const struct {
        // Delays fit 800 - 150 * position for positions 0 to 3, and rates 150 - 10 * position. A
        // delay of 700 lies less than one step below 800, so it shows at 0 and is stored as 800;
        // 100 is past the end, shows at 3 and is stored as 350. Rate position 11 gives 40.
        int delay, rate, delayShown, rateShown, moveRateTo, delayStored, rateStored;
    } cases[] = {
        {700, 100, 0, 5, -1, 800, 100},
        {100, 100, 3, 5, 11, 350, 40},
        {650, 150, 1, 0, -1, 650, 150},
    };
    for (const auto& c : cases) {
        settings.SetDefaults();
        settings.repeatDelay = c.delay;
        settings.repeatRate = c.rate;
        int delayShown = -1, rateShown = -1;
        RunSheet({[&](HWND sheet) {
            delayShown = static_cast<int>(SendMessageW(Item(sheet, kAutorepeat, IDC_REPEAT_DELAY), TBM_GETPOS, 0, 0));
            HWND rate = GetDlgItem(CurrentPage(sheet), IDC_REPEAT_RATE);
            rateShown = static_cast<int>(SendMessageW(rate, TBM_GETPOS, 0, 0));
            // TBM_SETPOS sends the page no scroll notification, so the new rate can be stored only
            // if apply reads the slider itself.
            if (c.moveRateTo >= 0) SendMessageW(rate, TBM_SETPOS, TRUE, c.moveRateTo);
        }});
        EXPECT_EQ(delayShown, c.delayShown) << c.delay;
        EXPECT_EQ(rateShown, c.rateShown) << c.rate;
        EXPECT_EQ(settings.repeatDelay, c.delayStored) << c.delay;
        EXPECT_EQ(settings.repeatRate, c.rateStored) << c.rate;
    }
}

}  // namespace
}  // namespace options_testing
