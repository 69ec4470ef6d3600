#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyboard/files/skin_files.h"
#include "platform/base/utf.h"
#include "tests/keyboard/files/skin_fixture.h"

namespace {

using skin_testing::SkinDevice;

std::vector<std::string> Listed() {
    StringList list;
    ListSkins(&list);
    std::vector<std::string> names;
    WCHAR** items = static_cast<WCHAR**>(list.items);
    for (int i = 0; i < list.count; ++i) names.push_back(platform::ToUtf8(platform::WideView(items[i])));
    return names;
}

void LayOutSkins(const SkinDevice& device) {
    device.Package("iSkin.zpk", {{u"Skin.ini", "small"}});
    device.Package("iSkinVGA.zpk", {{u"Skin.ini", "large"}});
    device.Folder("Classic", {{u"Skin.ini", "small"}});
    device.Folder("ClassicVGA", {{u"Skin.ini", "large"}});
    device.Package("VGA.zpk", {{u"Skin.ini", "too short to be a sibling"}});
    device.WriteFile(device.Skins() / "Plain", "a file without a dot");
    device.WriteFile(device.Skins() / "readme.txt", "not a skin");
    device.Folder("apple", {{u"Skin.ini", ""}});
}

TEST(ListSkins, RemovesHighResolutionSkinsOnSmallScreens) {
    SkinDevice device("240x320");
    LayOutSkins(device);
    // Every item whose name ends in VGA goes, even one too short to have a sibling.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"apple", "Classic", "iSkin", "Plain"}));
    EXPECT_FALSE(std::filesystem::exists(device.Skins() / "iSkinVGA.zpk"));
    EXPECT_FALSE(std::filesystem::exists(device.Skins() / "ClassicVGA"));
    EXPECT_TRUE(std::filesystem::exists(device.Skins() / "iSkin.zpk"));
}

TEST(ListSkins, LetsHighResolutionSkinsReplaceTheirSiblingsOnLargeScreens) {
    SkinDevice device("480x640");
    LayOutSkins(device);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"apple", "Classic", "iSkin", "Plain", "VGA"}));
    BYTE* bytes = nullptr;
    ASSERT_TRUE(ReadSkinFile(u"iSkin", u"Skin.ini", &bytes, nullptr));
    EXPECT_STREQ(reinterpret_cast<char*>(bytes), "large");
    std::free(bytes);
    ASSERT_TRUE(ReadSkinFile(u"Classic", u"Skin.ini", &bytes, nullptr));
    EXPECT_STREQ(reinterpret_cast<char*>(bytes), "large");
    std::free(bytes);
    EXPECT_FALSE(std::filesystem::exists(device.Skins() / "iSkinVGA.zpk"));
    EXPECT_TRUE(std::filesystem::exists(device.Skins() / "VGA.zpk"));
}

TEST(ListSkins, ListsASkinInstalledTwiceTwice) {
    SkinDevice device;
    device.Folder("Twice", {{u"Skin.ini", ""}});
    device.Package("Twice.ZPK", {{u"Skin.ini", ""}});
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Twice", "Twice"}));
}

}  // namespace
