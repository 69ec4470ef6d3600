#include "keyboard/files/skin_files.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/keyboard/files/skin_fixture.h"

namespace {

using skin_testing::SkinDevice;

std::string ReadText(const char16_t* skin, const char16_t* member, DWORD* size = nullptr) {
    BYTE* bytes = nullptr;
    if (!ReadSkinFile(skin, member, &bytes, size)) return "<missing>";
    std::string text(reinterpret_cast<char*>(bytes));
    std::free(bytes);
    return text;
}

TEST(ReadSkinFile, TakesEachMemberFromTheFolderWhereItHasItElseFromThePackage) {
    SkinDevice device;
    device.Folder("Both", {{u"Skin.ini", "folder ini"}});
    device.Package("Both.zpk", {{u"Skin.ini", "package ini"}, {u"Default.png", "package png"}});
    DWORD size = 0;
    EXPECT_EQ(ReadText(u"Both", u"Skin.ini", &size), "folder ini");
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(ReadText(u"Both", u"Default.png", &size), "package png");
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(ReadText(u"Both", u"Calc.png"), "<missing>");
    EXPECT_EQ(ReadText(u"Nothing", u"Skin.ini"), "<missing>");

    size = 0;
    EXPECT_TRUE(ReadSkinFile(u"Both", u"Default.png", nullptr, &size));
    EXPECT_EQ(size, 11u);
    EXPECT_TRUE(ReadSkinFile(u"Both", u"Skin.ini", nullptr, nullptr));
    EXPECT_FALSE(ReadSkinFile(u"Both", u"KeyZoom.png", nullptr, nullptr));
}

TEST(ReadSkinFile, FailsWithoutAnInstallationFolder) {
    SkinDevice device("240x320", false);
    device.Folder("Classic", {{u"Skin.ini", "x"}});
    EXPECT_FALSE(ReadSkinFile(u"Classic", u"Skin.ini", nullptr, nullptr));
    ListSkins(nullptr);  // nothing to do, nothing breaks
}

TEST(SkinHasKeyZoom, LooksForTheKeyZoomMember) {
    SkinDevice device;
    device.Package("Zoom.zpk", {{u"KeyZoom.png", "z"}});
    device.Folder("Plain", {{u"Skin.ini", ""}});
    EXPECT_TRUE(SkinHasKeyZoom(u"Zoom"));
    EXPECT_FALSE(SkinHasKeyZoom(u"Plain"));
}

TEST(ReadSkinFont, ReadsTheFontSectionWithItsDefaults) {
    SkinDevice device;
    device.Folder("Given", {{u"Skin.ini", "[Font]\r\nSize=12\r\nBold=0\r\n"}});
    device.Folder("Defaults", {{u"Skin.ini", "[General]\r\nTextColor=5\r\n"}});
    device.Folder("None", {{u"Default.png", ""}});
    INT size = -1;
    BOOL bold = -1, clearType = -1;
    ASSERT_TRUE(ReadSkinFont(u"Given", &size, &bold, &clearType));
    EXPECT_EQ(size, 12);
    EXPECT_EQ(bold, 0);
    EXPECT_EQ(clearType, 1);
    ASSERT_TRUE(ReadSkinFont(u"Defaults", &size, &bold, &clearType));
    EXPECT_EQ(size, 9);
    EXPECT_EQ(bold, 1);
    size = -1;
    EXPECT_FALSE(ReadSkinFont(u"None", &size, &bold, &clearType));
    EXPECT_EQ(size, -1);
}

}  // namespace
