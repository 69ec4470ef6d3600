// Settings turned into the keyboard window's state: copies, fonts, the
// gesture threshold, the sound, the language, and stepping through skins.
#include <gtest/gtest.h>

#include "keyboard/layout/apply_settings.h"
#include "keyboard/layout/keyboard_fonts.h"
#include "keyboard/files/keyboard_settings.h"
#include "keyboard_fixture.h"
#include "platform/base/utf.h"

using keyboard_testing::FontHeight;
using keyboard_testing::KeyboardFixture;

namespace {

// Nothing is stored and no skin is installed, so the values checked here are those the keyboard
// falls back to by itself.
TEST(ApplySettings, AFreshDeviceShowsTheDefaults) {
    KeyboardFixture device;
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    EXPECT_EQ(std::u16string(kw.settings.skinName), u"iSkin");
    EXPECT_EQ(std::u16string(kw.settings.primaryLanguage), u"US");
    EXPECT_EQ(std::u16string(kw.settings.secondaryLanguage), u"");
    EXPECT_EQ(kw.settings.activeLanguage, 1);
    EXPECT_EQ(kw.settings.textMode, 0);
    EXPECT_EQ(kw.layout.currentMode, 0);
    EXPECT_EQ(kw.settings.numMode, 3);
    EXPECT_FALSE(kw.settings.autorepeat);
    EXPECT_EQ(kw.settings.repeatDelay, 650);
    EXPECT_EQ(kw.settings.repeatRate, 100);
    EXPECT_FALSE(kw.settings.gestures);
    EXPECT_FALSE(kw.settings.previewMiddle);
    EXPECT_NE(kw.view.previewWindow, nullptr);
    // An ASSERT, since building a string from a null pointer on the next line would be undefined.
    ASSERT_NE(kw.settings.sound, nullptr);
    EXPECT_EQ(std::u16string(kw.settings.sound), u"Default.wav");
    EXPECT_NE(kw.view.keyFont, nullptr);
    EXPECT_NE(kw.view.largeKeyFont, nullptr);
}

// Mode 3 is set beforehand so that the result can't be a leftover: the stored text mode 1 has to
// replace it.
TEST(ApplySettings, ARefreshAlwaysShowsTheTextMode) {
    KeyboardFixture device;
    KeyboardFixture::SetSetting(u"TextMode", 1);
    KeyboardWindow& kw = device.State();
    kw.layout.currentMode = 3;
    ApplySettings(&kw);
    EXPECT_EQ(kw.settings.textMode, 1);
    EXPECT_EQ(kw.layout.currentMode, 1);
}

// One stored "SoundFile" text and what the window's sound should become: a marker for vibration,
// null for silence, or else a file name.
struct SoundCase {
    const char16_t* stored;
    const char16_t* expected;  // null: silent
    bool vibrate;
};

// GoogleTest finds this by argument type and names a failing case by its stored text instead of
// dumping the struct's bytes.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << '"' << platform::ToUtf8(c.stored) << '"'; }

class Sound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(Sound, IsSilenceVibrationOrAFileName) {
    KeyboardFixture device;
    KeyboardFixture::SetSetting(u"SoundFile", GetParam().stored);
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    // Vibration is recognised by comparing with the marker itself, not by reading text. The "?" in
    // the table therefore only says that the sound is not null, and its characters are not
    // compared.
    EXPECT_EQ(kw.settings.sound == kVibrateMarker, GetParam().vibrate);
    if (GetParam().expected) {
        ASSERT_NE(kw.settings.sound, nullptr);
        if (!GetParam().vibrate) {
            EXPECT_EQ(std::u16string(kw.settings.sound), GetParam().expected);
        }
    } else {
        EXPECT_EQ(kw.settings.sound, nullptr);
    }
    ApplySettings(&kw);  // the previous name is freed (the sanitizer run checks)
}

INSTANTIATE_TEST_SUITE_P(Files, Sound,
                         ::testing::Values(SoundCase{u"?Vibrate", u"?", true}, SoundCase{u"", nullptr, false},
                                           SoundCase{u"Click.wav", u"Click.wav", false}));

// Language 1 is the primary and 2 the secondary one. Choosing 2 holds only while a secondary
// language is stored, which the two halves show in turn.
TEST(ApplySettings, AnEmptySecondaryLanguageForcesThePrimaryOne) {
    KeyboardFixture device;
    device.Install();
    // A skin that cannot be shown brings back the defaults, languages among them, so the second
    // half needs a skin that really loads.
    if (!device.AddBuiltSkins()) GTEST_SKIP() << "the build has no skins";
    KeyboardWindow& kw = device.State();
    kw.settings.activeLanguage = 2;
    ApplySettings(&kw);
    EXPECT_EQ(kw.settings.activeLanguage, 1);

    KeyboardFixture::SetSetting(u"SecLanguage", u"GermanQWERTZ");
    // The stored name is cut to 7 characters, GermanQWERTZ to GermanQ, so the map must exist under
    // the short name to be found.
    std::filesystem::copy_file(KeyboardFixture::Host("Zantro/Languages/DE.map"),
                               KeyboardFixture::Host("Zantro/Languages/GermanQ.map"));
    // Chosen again because the first ApplySettings put it back to 1.
    kw.settings.activeLanguage = 2;
    ApplySettings(&kw);
    EXPECT_EQ(kw.settings.activeLanguage, 2);
    EXPECT_EQ(std::u16string(kw.settings.secondaryLanguage), u"GermanQ");  // 7 characters kept
}

// The fallback replaces the skin and the language together, but in the window's state only. A
// second settings object then reads the registry to show that the user's own choice is still
// stored.
TEST(ApplySettings, ASkinThatCannotBeShownFallsBackToTheDefaultsForThisSession) {
    KeyboardFixture device;
    KeyboardFixture::SetSetting(u"Skin", u"Missing");
    KeyboardFixture::SetSetting(u"PriLanguage", u"FR");
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    EXPECT_EQ(std::u16string(kw.settings.skinName), u"iSkin");
    EXPECT_EQ(std::u16string(kw.settings.primaryLanguage), u"US");
    KeyboardSettings stored;
    // The defaults go in first, so finding "Missing" and "FR" afterwards proves that both came
    // from the store.
    stored.SetDefaults();
    stored.Transfer(false);
    EXPECT_EQ(std::u16string(stored.skin), u"Missing");
    EXPECT_EQ(std::u16string(stored.primaryLanguage), u"FR");
}

struct ThresholdCase {
    const char* profile;
    int threshold;
};

void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.profile; }

class GestureThreshold : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(GestureThreshold, ScalesWithTheScreen) {
    KeyboardFixture device(GetParam().profile);
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    EXPECT_EQ(kw.settings.gestureThreshold, GetParam().threshold);
}

// Twice the width and height gives four times the threshold, 10 to 40, so it grows as the square
// of the scale and not in step with it.
INSTANTIATE_TEST_SUITE_P(Screens, GestureThreshold,
                         ::testing::Values(ThresholdCase{"240x320", 10}, ThresholdCase{"480x640", 40}));

// Heights are negative as in LOGFONT, where that means character height and not cell height. The
// large font is twice the key font in every case listed below.
struct FontCase {
    const char* profile;
    int storedBefore;  // "FontSize" before; 0 takes the skin's
    LONG height;
    LONG largeHeight;
    int storedAfter;
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.profile << " FontSize " << c.storedBefore; }

class KeyFonts : public ::testing::TestWithParam<FontCase> {};

// The skin asks for size 9. With no stored size that number is taken, fitted to the screen and
// saved; a stored size wins over the skin's.
TEST_P(KeyFonts, TakeTheSkinSizeOnceAndKeepIt) {
    const FontCase c = GetParam();
    KeyboardFixture device(c.profile);
    device.Install();
    device.AddSkin("iSkin", "[Font]\r\nSize=9\r\nBold=0\r\n");
    // A 0 leaves the value out of the registry altogether, which is the state before the first
    // start.
    if (c.storedBefore) KeyboardFixture::SetSetting(u"FontSize", static_cast<DWORD>(c.storedBefore));
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    EXPECT_EQ(FontHeight(kw.view.keyFont), c.height);
    EXPECT_EQ(FontHeight(kw.view.largeKeyFont), c.largeHeight);
    EXPECT_EQ(KeyboardFixture::Setting(u"FontSize"), c.storedAfter);
}

// What is shown and what is stored can differ: 480x640 draws with -18 but stores -9, while the
// doubled profile stores -18. In the last case the stored -12 beats the skin's 9 and is kept,
// giving -12 and -24.
INSTANTIATE_TEST_SUITE_P(Screens, KeyFonts,
                         ::testing::Values(FontCase{"240x320", 0, -9, -18, -9},
                                           FontCase{"480x640-doubled", 0, -18, -36, -18},
                                           FontCase{"480x640", 0, -18, -36, -9},
                                           FontCase{"480x800", 0, -18, -36, -9},
                                           FontCase{"240x320", -12, -12, -24, -12}));

// The first ApplySettings saves -9 from iSkin. Stepping to Other draws with its -14, yet the
// stored size must stay -9, or trying out a skin would change the user's font for good.
TEST(KeyFonts, ASteppedSkinFontIsNotStored) {
    KeyboardFixture device;
    device.Install();
    device.AddSkin("iSkin", "[Font]\r\nSize=9\r\n");
    device.AddSkin("Other", "[Font]\r\nSize=14\r\n");
    KeyboardWindow& kw = device.State();
    ApplySettings(&kw);
    ASSERT_EQ(KeyboardFixture::Setting(u"FontSize"), -9);
    StepSkin(&kw, FALSE);
    EXPECT_EQ(std::u16string(kw.settings.skinName), u"Other");
    EXPECT_EQ(FontHeight(kw.view.keyFont), -14);
    EXPECT_EQ(KeyboardFixture::Setting(u"FontSize"), -9);
}

// Four skin folders that sort as Alpha, Beta, Beta_Zoom, Gamma, none with a Skin.ini. Beta alone
// holds a KeyZoom.png, so the preview window should come and go with it.
class Skins : public ::testing::Test {
protected:
    void SetUp() override {
        device.Install();
        for (const char* name : {"Alpha", "Beta", "Gamma"}) device.AddSkin(name);
        device.AddSkin("Beta_Zoom");
        std::ofstream(KeyboardFixture::Host("Zantro/Skins/Beta/KeyZoom.png")) << "x";
    }
    // Puts the window on a skin without applying any settings. The pending mode of -1 is a value
    // that a successful step replaces by 0, so a test can tell a step from no step. Repeated calls
    // reset the same window, since the fixture keeps a single one.
    KeyboardWindow& StateOn(const char16_t* skin) {
        KeyboardWindow& kw = device.State();
        lstrcpynW(kw.settings.skinName, skin, kSkinNameChars);
        kw.pen.pendingMode = -1;
        return kw;
    }
    KeyboardFixture device;
};

// There is no wrapping round: from the last skin, forward must not lead to Alpha.
TEST_F(Skins, ForwardFromTheLastOneChangesNothing) {
    KeyboardWindow& kw = StateOn(u"Gamma");
    StepSkin(&kw, FALSE);
    EXPECT_EQ(std::u16string(kw.settings.skinName), u"Gamma");
    EXPECT_EQ(kw.pen.pendingMode, -1);
}

// The lower-case name must still be recognised as the first folder, Alpha. That it keeps its
// spelling shows that the name was not even rewritten.
TEST_F(Skins, BackFromTheFirstOneChangesNothing) {
    KeyboardWindow& kw = StateOn(u"alpha");
    StepSkin(&kw, TRUE);
    EXPECT_EQ(std::u16string(kw.settings.skinName), u"alpha");
    EXPECT_EQ(kw.pen.pendingMode, -1);
}

// The current skin is found whatever its case, and the new name takes the spelling of the folder.
// Two steps in a row catch a step that skips an entry or stays where it is.
TEST_F(Skins, ForwardMovesExactlyOneOnAndAsksForTheTextMode) {
    KeyboardWindow& kw = StateOn(u"ALPHA");
    StepSkin(&kw, FALSE);
    EXPECT_EQ(std::u16string(kw.settings.skinName), u"Beta");
    EXPECT_EQ(kw.pen.pendingMode, 0);
    // Beta holds KeyZoom.png: the preview comes with it.
    EXPECT_NE(kw.view.previewWindow, nullptr);
    StepSkin(&kw, FALSE);
    EXPECT_EQ(std::u16string(kw.settings.skinName), u"Beta_Zoom");
    // Beta_Zoom has no KeyZoom.png, so the window that came with Beta has to be gone again.
    EXPECT_EQ(kw.view.previewWindow, nullptr);
}

// Alpha and Gamma each exist twice, as a folder and as a .zpk file. Taking simply the next entry
// would land on the twin and show the same skin again.
TEST_F(Skins, ASkinInstalledAsFolderAndPackageIsSteppedPastAsOne) {
    for (const char* twin : {"Zantro/Skins/Alpha.zpk", "Zantro/Skins/Gamma.zpk"})
        std::ofstream(KeyboardFixture::Host(twin)) << "ZP#";
    KeyboardWindow& kw = StateOn(u"alpha");
    StepSkin(&kw, FALSE);
    EXPECT_EQ(std::u16string(kw.settings.skinName), u"Beta");
    StepSkin(&kw, TRUE);
    EXPECT_EQ(std::u16string(kw.settings.skinName), u"Alpha");
    // Gamma's twin is no further skin.
    KeyboardWindow& last = StateOn(u"Gamma");
    // This is the same window object as kw, put on Gamma with its pending mode back at -1.
    StepSkin(&last, FALSE);
    EXPECT_EQ(std::u16string(last.settings.skinName), u"Gamma");
    EXPECT_EQ(last.pen.pendingMode, -1);
}

TEST_F(Skins, SteppingKeepsTheStoredPreviewSetting) {
    // Back on the stored skin, which has no Skin.ini: its font size of 0 is
    // saved again, and with it the whole record.
    KeyboardFixture::SetSetting(u"Skin", u"Beta");
    KeyboardFixture::SetSetting(u"ButtonPreview", 0u);
    KeyboardWindow& kw = StateOn(u"Alpha");
    StepSkin(&kw, FALSE);
    // Has to hold first: the checks below mean something only once the step has reached Beta, the
    // stored skin.
    ASSERT_EQ(std::u16string(kw.settings.skinName), u"Beta");
    EXPECT_NE(kw.view.previewWindow, nullptr);  // Beta's KeyZoom.png shows it for this session
    // The whole record was saved while the preview was on, so a 0 here shows that the session's
    // preview did not leak into the stored setting.
    EXPECT_EQ(KeyboardFixture::Setting(u"ButtonPreview"), 0);
}

}  // namespace
