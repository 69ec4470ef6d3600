// The settings record, its registry values, the Fx texts and the language path.
#include <gtest/gtest.h>

#include "keyboard/files/keyboard_settings.h"
#include "keyboard_fixture.h"

using keyboard_testing::KeyboardFixture;

namespace {

TEST(Settings, AFreshDeviceKeepsEveryDefault) {
    KeyboardFixture device;
    KeyboardSettings s;
    // Transfer(false) fills in only what it finds and leaves the other fields as they are, so
    // defaults have to be set before each read.
    s.SetDefaults();
    EXPECT_FALSE(s.Transfer(false));  // there is no key yet
    EXPECT_EQ(s.fontSize, 0);
    EXPECT_TRUE(s.bold);
    EXPECT_TRUE(s.clearType);
    EXPECT_EQ(std::u16string(s.primaryLanguage), u"US");
    EXPECT_EQ(std::u16string(s.secondaryLanguage), u"");
    EXPECT_EQ(std::u16string(s.skin), u"iSkin");
    EXPECT_EQ(std::u16string(s.fontFace), u"Tahoma");
    EXPECT_EQ(s.textMode, 0);
    EXPECT_EQ(s.numMode, 3);
    EXPECT_FALSE(s.autorepeat);
    EXPECT_EQ(s.repeatDelay, 650);
    EXPECT_EQ(s.repeatRate, 100);
    EXPECT_FALSE(s.gestures);
    EXPECT_EQ(s.gestureSensitivity, 10);
    EXPECT_TRUE(s.buttonPreview);
    EXPECT_FALSE(s.buttonPreviewMiddle);
    EXPECT_EQ(std::u16string(s.soundFile), u"Default.wav");
}

TEST(Settings, WrittenAndReadBackWhole) {
    KeyboardFixture device;
    KeyboardSettings s;
    s.SetDefaults();
    s.fontSize = -11;
    s.autorepeat = TRUE;
    s.repeatRate = 55;
    lstrcpynW(s.secondaryLanguage, u"DE", kSettingChars);
    lstrcpynW(s.soundFile, u"?Vibrate", kSettingChars);
    ASSERT_TRUE(s.Transfer(true));
    // Read into a second record that starts from the defaults, so a value that was never stored
    // shows up as its default and not as what was set above.
    KeyboardSettings r;
    r.SetDefaults();
    ASSERT_TRUE(r.Transfer(false));
    EXPECT_EQ(r.fontSize, -11);
    EXPECT_TRUE(r.autorepeat);
    EXPECT_EQ(r.repeatRate, 55);
    EXPECT_EQ(std::u16string(r.secondaryLanguage), u"DE");
    EXPECT_EQ(std::u16string(r.soundFile), u"?Vibrate");
    // Looked up in the registry by name as well: a save and a load that agreed on a wrong name
    // would pass the checks above.
    EXPECT_EQ(KeyboardFixture::Setting(u"FontSize"), -11);
}

// The pages store names of up to 31 characters; the keyboard must read back
// every name they can store, and nothing longer.
TEST(Settings, ANameOfThirtyOneCharactersIsReadWholeAndALongerOneKeepsItsDefault) {
    KeyboardFixture device;
    // 26 letters and 5 digits make 31 characters, 32 with the terminator, which just fills a
    // field.
    const std::u16string thirtyOne = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ12345";
    KeyboardFixture::SetSetting(u"Skin", thirtyOne);
    KeyboardFixture::SetSetting(u"SoundFile", thirtyOne + u"6");  // 32
    KeyboardFixture::SetSetting(u"FontFace", thirtyOne);
    // 32 characters stored without a terminator are 64 bytes, as many as 31
    // with one: still too long for the field.
    const std::u16string bare = thirtyOne + u"6";
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard", 0, 0, &key), ERROR_SUCCESS);
    // Written directly because the length matters: 32 * 2 = 64 bytes leaves out the terminator
    // that follows in bare. A reader that checked only the byte count would accept it and have no
    // room left to end the text.
    RegSetValueExW(key, u"PriLanguage", 0, REG_SZ, reinterpret_cast<const BYTE*>(bare.data()),
                   static_cast<DWORD>(bare.size() * 2));
    RegCloseKey(key);
    KeyboardSettings s;
    s.SetDefaults();
    // The result is not checked here. The point is that the two refused values keep their defaults
    // without stopping the others from being read.
    s.Transfer(false);
    EXPECT_EQ(std::u16string(s.skin), thirtyOne);
    EXPECT_EQ(std::u16string(s.fontFace), thirtyOne);
    EXPECT_EQ(std::u16string(s.soundFile), u"Default.wav");
    EXPECT_EQ(std::u16string(s.primaryLanguage), u"US");
    // What was read whole is written back whole.
    ASSERT_TRUE(s.Transfer(true));
    KeyboardSettings again;
    again.SetDefaults();
    again.Transfer(false);
    EXPECT_EQ(std::u16string(again.skin), thirtyOne);
}

// WriteFxText writes only into an existing key, so the key is made before each test. The device is
// a member and therefore exists before SetUp runs, which puts the key in the test's own registry.
class FxTexts : public ::testing::Test {
protected:
    void SetUp() override {
        HKEY key = nullptr;
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard\\Fx", 0, nullptr, 0, 0, nullptr,
                                  &key, &disposition),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    KeyboardFixture device;
};

TEST(FxTextsMissing, AMissingKeyOrTextGivesZero) {
    KeyboardFixture device;
    // The buffer starts with a letter in it, to show that a missing text empties it and does not
    // leave the old content.
    WCHAR buffer[8] = {u'x', 0};
    EXPECT_EQ(ReadFxText(1, buffer, 8), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_FALSE(WriteFxText(1, u"no key"));  // the options program writes only into an existing key
}

TEST_F(FxTexts, TheSizeCountsTheTerminatorAndTheBufferIsAlwaysTerminated) {
    ASSERT_TRUE(WriteFxText(3, u"Hello"));
    // The key exists here but text 4 does not, which gives zero just as a missing key does.
    EXPECT_EQ(ReadFxText(4, nullptr, 0), 0);
    // Without a buffer the call only measures: five letters and the terminator are 6.
    const int n = ReadFxText(3, nullptr, 0);
    EXPECT_EQ(n, 6);
    WCHAR whole[6];
    EXPECT_EQ(ReadFxText(3, whole, n), 6);
    EXPECT_EQ(std::u16string(whole), u"Hello");
    WCHAR cut[3] = {u'x', u'x', u'x'};
    // Room for three takes two letters and the terminator. The result is still the full 6, so a
    // caller can tell that the text was cut.
    EXPECT_EQ(ReadFxText(3, cut, 3), 6);
    EXPECT_EQ(std::u16string(cut), u"He");
}

TEST_F(FxTexts, ATextStoredAsAStringReadsTheSame) {
    // The value's name is the text's number in decimal. Eight characters and the terminator give
    // the 9 below.
    KeyboardFixture::SetString(HKEY_LOCAL_MACHINE, u"Software\\Zantro\\Keyboard\\Fx", u"14", u"$DATE[d]");
    WCHAR text[16];
    EXPECT_EQ(ReadFxText(14, text, 16), 9);
    EXPECT_EQ(std::u16string(text), u"$DATE[d]");
}

TEST(LanguagePath, FollowsTheInstallationFolder) {
    KeyboardFixture device;
    WCHAR path[MAX_PATH];
    // With nothing installed there is no folder to build the path from, so the call fails.
    EXPECT_FALSE(GetLanguageFilePath(path, u"US.map"));
    device.Install();
    ASSERT_TRUE(GetLanguageFilePath(path, u"US.map"));
    EXPECT_EQ(std::u16string(path), u"\\Zantro\\Languages\\US.map");
}

}  // namespace
