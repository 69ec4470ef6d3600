#include "keyboard/files/skin_description.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/utf.h"
#include "tests/keyboard/files/skin_fixture.h"

namespace {

using skin_testing::SkinDevice;

std::string Suffix(const SkinDescription& d, const char16_t* mode = u"Default") {
    WCHAR name[64] = {};
    for (int i = 0; mode[i]; ++i) name[i] = mode[i];
    AppendModeSuffix(&d, name, 64);
    return platform::ToUtf8(platform::WideView(name));
}

TEST(SkinDescription, StartsWithPanelsAssumedAndLandscapeFromTheScreen) {
    struct Case {
        const char* profile;
        BOOL landscape;
    } cases[] = {{"240x320", 0}, {"320x240", 1}, {"320x320", 1}, {"480x640", 0}, {"640x480", 1}};
    for (const Case& c : cases) {
        SkinDevice device(c.profile);
        SkinDescription d;
        EXPECT_EQ(d.landscape, c.landscape) << c.profile;
        EXPECT_EQ(d.hasMap, 1);
        EXPECT_EQ(d.hasPressedState, 1);
        EXPECT_EQ(d.textColor, 0);
        EXPECT_EQ(d.resolutions[0], 0);
        EXPECT_EQ(d.incompatibleLanguages, nullptr);
        EXPECT_EQ(d.textImage, nullptr);
    }
}

TEST(AppendModeSuffix, PicksTheVariantForTheScreen) {
    struct Case {
        const char* profile;
        int first, second;
        BOOL landscapeSupport;
        const char* expected;
    } cases[] = {
        {"240x320", 240, 320, 0, "Default_240"}, {"480x640", 240, 320, 0, "Default_240"},
        {"320x240", 240, 320, 0, "Default_320"}, {"640x480", 240, 320, 0, "Default_320"},
        {"480x640", 240, 480, 0, "Default_240"}, {"240x320", 320, 480, 0, "Default_320"},
        {"480x640", 480, 640, 0, "Default_480"}, {"640x480", 480, 640, 0, "Default_640"},
        {"320x240", 0, 0, 1, "Default_L"},       {"240x320", 0, 0, 1, "Default"},
        {"320x240", 0, 0, 0, "Default"},
    };
    for (const Case& c : cases) {
        SkinDevice device(c.profile);
        SkinDescription d;
        d.resolutions[0] = c.first;
        d.resolutions[1] = c.second;
        d.landscapeSupport = c.landscapeSupport;
        EXPECT_EQ(Suffix(d), c.expected) << c.profile << " " << c.first << "," << c.second;
    }
}

class LoadModeImageTest : public ::testing::Test {
protected:
    HBITMAP Load(const char16_t* skin, int mode, KeyMap* keyMap) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP image = LoadModeImage(&description_, skin, mode, dc, keyMap);
        DeleteDC(dc);
        return image;
    }
    void TearDown() override { ReleaseSkinImages(&description_, nullptr); }

    SkinDevice device_;
    SkinDescription description_;
    KeyMap keys_{};
};

TEST_F(LoadModeImageTest, PackageWithoutSkinIniLoadsWithDefaults) {
    device_.Package("Bare.zpk", {{u"Default.png", SkinDevice::Png(720, 80)}});
    description_.hasMap = 0;
    description_.textColor = 7;
    HBITMAP image = Load(u"Bare", kModeDefault, &keys_);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(description_.textImage, image);
    EXPECT_EQ(description_.hasMap, 1);
    EXPECT_EQ(description_.hasPressedState, 1);
    EXPECT_EQ(description_.textColor, 0);
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(image, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 720);
    EXPECT_EQ(info.bmBitsPixel, 24);
    EXPECT_EQ(Load(u"Bare", kModeCalc, nullptr), nullptr);  // no Calc.png

    // Traced once, when the image is decoded; the second call reuses it.
    Load(u"Bare", kModeLarge, &keys_);
    std::ifstream trace(device_.Fs() / "Windows" / "keyboard_files_tests.log");
    std::string text(std::istreambuf_iterator<char>(trace), {});
    size_t at = text.find(":Loading mode image Default.png\n");
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find("Loading mode image", at + 2), std::string::npos) << text;
}

TEST_F(LoadModeImageTest, ReadsEveryGeneralValue) {
    device_.Folder("Full", {{u"Skin.ini",
                             "[General]\r\nTextColor=0x123456\r\nCalcResultColor=99\r\nHideLabels=2\r\nHasMap=0\r\n"
                             "HasPressedState=5\r\nCharsReturnFromNum=1\r\nLandscapeSupport=1\r\nResolutions=240, 320\r\n"
                             "AzertyFix=1\r\nAdvGestures=1\r\nDrawNumLabels=1\r\nIncompatibleLanguages=RU,GR\r\n"}});
    Load(u"Full", kModeDefault, nullptr);
    const SkinDescription& d = description_;
    EXPECT_EQ(d.textColor, 0x123456);
    EXPECT_EQ(d.calcResultColor, 99);
    EXPECT_EQ(d.modifSwitchColor, 0x123456);  // TextColor by default
    EXPECT_EQ(d.noDiakrColor, 0x123456);
    EXPECT_EQ(d.hideLabels, 2);
    EXPECT_EQ(d.hasMap, 0);
    EXPECT_EQ(d.hasPressedState, 1);
    EXPECT_EQ(d.charsReturnFromNum, 1);
    EXPECT_EQ(d.landscapeSupport, 1);
    EXPECT_EQ(d.resolutions[0], 240);
    EXPECT_EQ(d.resolutions[1], 320);
    EXPECT_EQ(d.resolutions[2], 0);
    EXPECT_EQ(d.azertyFix, 1);
    EXPECT_EQ(d.advGestures, 1);
    EXPECT_EQ(d.drawNumLabels, 1);
    ASSERT_NE(d.incompatibleLanguages, nullptr);
    EXPECT_EQ(platform::ToUtf8(platform::WideView(d.incompatibleLanguages)), "RU,GR");
}

TEST_F(LoadModeImageTest, ParsesUpToSevenResolutionsSeparatedByCommasBlanksOrTabs) {
    struct Case {
        const char* text;
        int expected[8];
    } cases[] = {
        {"240,320", {240, 320, 0}},
        {"240 320", {240, 320, 0}},
        {"240\t320 \t480", {240, 320, 480, 0}},
        {"240,320, \t", {240, 320, 0}},
        {"\t240,,320 ,480", {240, 320, 480, 0}},
        {"240,0,320", {240, 0}},
        {"x,320", {0}},
        {"1,2,3,4,5,6,7,8,9", {1, 2, 3, 4, 5, 6, 7, 0}},
    };
    for (const Case& c : cases) {
        device_.Folder("R", {{u"Skin.ini", std::string("[General]\r\nResolutions=") + c.text + "\r\n"}});
        Load(u"R", kModeDefault, nullptr);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(description_.resolutions[i], c.expected[i]) << c.text << " " << i;
    }
}

TEST_F(LoadModeImageTest, TakesKeyRectanglesOfTheModeSection) {
    device_.Folder("Rects", {{u"Skin.ini",
                              "[Calc]\r\n5=1,2,3,4\r\n6=1,2,3\r\n128=1,1,1,1\r\n-1=1,1,1,1\r\n127=0,0,10,10\r\n"
                              "[Default]\r\n7=9,9,9,9\r\n"}});
    keys_.keys[6].rect = RECT{1, 1, 5, 5};
    Load(u"Rects", kModeCalc, &keys_);
    EXPECT_EQ(keys_.keys[5].rect.left, 1);
    EXPECT_EQ(keys_.keys[5].rect.top, 2);
    EXPECT_EQ(keys_.keys[5].rect.right, 4);
    EXPECT_EQ(keys_.keys[5].rect.bottom, 6);
    EXPECT_EQ(keys_.keys[6].rect.right, 0);  // fewer than four numbers clears it
    EXPECT_EQ(keys_.keys[127].rect.right, 10);
    EXPECT_EQ(keys_.keys[7].rect.right, 0);  // another mode's section
}

TEST_F(LoadModeImageTest, AzertyFixMovesKey48ToKey38OnlyWhenItTypesAComma) {
    device_.Folder("Fr", {{u"Skin.ini", "[General]\r\nAzertyFix=1\r\n[Default]\r\n48=10,20,5,5\r\n"}});
    keys_.keys[48].code = 44;
    Load(u"Fr", kModeDefault, &keys_);
    EXPECT_EQ(keys_.keys[38].rect.left, 10);
    EXPECT_EQ(keys_.keys[48].rect.right, 0);

    KeyMap other{};
    other.keys[48].code = 'm';
    Load(u"Fr", kModeDefault, &other);
    EXPECT_EQ(other.keys[48].rect.left, 10);
    EXPECT_EQ(other.keys[38].rect.right, 0);
}

TEST_F(LoadModeImageTest, NumericModesShareTheirSlotAndImagesStayUntilReleased) {
    device_.Folder("Num", {{u"NumSmall.png", SkinDevice::Png(30, 10)}, {u"Fx.png", SkinDevice::Png(30, 10)}});
    HBITMAP small = Load(u"Num", kModeNumSmall, &keys_);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(Load(u"Num", kModeNumLarge, &keys_), small);  // no NumLarge.png: the slot's image is reused
    HBITMAP fx = Load(u"Num", kModeFx, &keys_);
    ASSERT_NE(fx, nullptr);
    ReleaseSkinImages(&description_, fx);
    EXPECT_EQ(description_.numericImage, nullptr);
    EXPECT_EQ(description_.fxImage, fx);
}

}  // namespace
