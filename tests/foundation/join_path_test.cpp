#include <gtest/gtest.h>

#include <string>

#include "foundation/file_utilities.h"

TEST(JoinPath, UsesTheSeparatorOfTheFolder) {
    struct Case {
        const char16_t* folder;
        const char16_t* name;
        const char16_t* expected;
    };
    // A name that begins with the folder's own separator is returned alone, but one beginning with
    // the other separator is appended. Likewise only the folder's own separator at its end saves
    // adding one.
    for (Case c : {
             Case{u"\\Skins", u"x", u"\\Skins\\x"},
             Case{u"\\Skins\\", u"x", u"\\Skins\\x"},
             Case{u"\\Skins", u"\\x", u"\\x"},
             Case{u"http://zantro.example/skins", u"a", u"http://zantro.example/skins/a"},
             Case{u"HTTP://zantro.example/", u"a", u"HTTP://zantro.example/a"},
             Case{u"http://zantro.example", u"/a", u"/a"},
             Case{u"http://zantro.example", u"\\a", u"http://zantro.example/\\a"},
             Case{u"", u"x", u"\\x"},
             Case{u"\\Skins", u"", u"\\Skins\\"},
             Case{u"\\Skins/", u"x", u"\\Skins/\\x"},
         })
    {
        WCHAR destination[MAX_PATH];
        ASSERT_EQ(JoinPath(destination, c.folder, c.name), destination);
        EXPECT_EQ(std::u16string(destination), c.expected) << std::u16string(c.folder).size();
    }
}

TEST(JoinPath, RefusesAResultThatDoesNotFitAndMayJoinInPlace) {
    std::u16string folder(250, u'f');
    WCHAR destination[MAX_PATH];
    // 250 + 1 + 8 is 259 characters, which with the terminator exactly fill MAX_PATH. One more is
    // refused and leaves an empty string.
    EXPECT_NE(JoinPath(destination, folder.c_str(), u"12345678"), nullptr);  // 259 characters
    EXPECT_EQ(std::u16string(destination).size(), 259u);
    EXPECT_EQ(JoinPath(destination, folder.c_str(), u"123456789"), nullptr);
    EXPECT_EQ(destination[0], 0);

    WCHAR path[MAX_PATH] = u"\\Skins";
    ASSERT_NE(JoinPath(path, path, u"iSkin"), nullptr);
    EXPECT_EQ(std::u16string(path), u"\\Skins\\iSkin");
}
